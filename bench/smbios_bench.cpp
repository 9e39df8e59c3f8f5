// SMBIOS reader on synthetic tables of 1,000 to 100,000 structures: building the reader (walk,
// per-type index, records, links) and reading every text the report reads, against a plain walk
// of the same bytes. The per-structure times should stay flat from the smallest to the largest.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/smbios_raw_block.h"
#include "smbios/smbios_reader.h"

namespace {

using bw::smbios::TSmbiosReader;

// Builds a table by appending structures to bytes_, each numbered from the running handle_. Table
// reads handle_ just before adding a structure that others will link to, so the link holds the
// handle that structure is about to get. One object makes one table, since nothing resets the
// state.
class Synth {
public:
    // Structures in the mix of a real machine: caches and a processor linking them, a memory array
    // and its devices, slots, boards, enclosures, batteries, and a few types without records.
    std::vector<std::uint8_t> Table(int structures) {
        // A round adds 15 structures and the size is tested only between rounds, so the table may
        // run over: for 1,000, 67 rounds give 1,005 and the end marker makes 1,006.
        while (count_ < structures - 1) {
            // In the first round the caches get handles 0, 1 and 2, the processor 3, the array 4
            // and its devices 5 to 8.
            const std::uint16_t cache = handle_;
            // In the installed size at 0x09, bit 15 selects 64 KB units: 0x8010 is 16 x 64 = 1024
            // KB, 0x0100 is 256 KB and 0x8100 is 256 x 64 = 16384 KB.
            Add(7, 0x13, {{0x09, 0x8010}}, {"L1", "L2"});
            Add(7, 0x13, {{0x09, 0x0100}}, {"L2"});
            Add(7, 0x13, {{0x09, 0x8100}}, {"L3"});
            // The three cache links are L1, L2 and L3 in the order added above. The unsigned 1u
            // and 2u matter: a plain int sum would be a narrowing conversion inside the braces and
            // would not compile.
            Add(4, 0x30, {{0x14, 4200}, {0x16, 3600}, {0x1A, cache}, {0x1C, cache + 1u}, {0x1E, cache + 2u}},
                {"CPU 0", "Genuine Maker", "Model 3000", "SN-0001"}, {{0x04, 1}, {0x19, 21}, {0x20, 4}, {0x23, 8}});
            const std::uint16_t array = handle_;
            Add(16, 0x17, {}, {}, {{0x06, 3}});
            // Byte values such as {0x10, 1} are string numbers, counted from 1: 0x10 names "DIMM
            // A1" and 0x1A the part number. The size 0x2000 has bit 15 clear, so it reads as 8192
            // MB.
            for (int i = 0; i < 4; ++i)
                Add(17, 0x28, {{0x04, array}, {0x0A, 64}, {0x0C, 0x2000}, {0x15, 2400}},
                    {"DIMM A1", "Memory Maker", "0123ABCD", "PART-NUMBER-4GB "},
                    {{0x10, 1}, {0x17, 2}, {0x18, 3}, {0x1A, 4}});
            Add(9, 0x11, {}, {"PCIEX16_1"}, {{0x04, 1}, {0x05, 0xA5}, {0x06, 13}, {0x07, 3}});
            Add(2, 0x0F, {}, {"Board Maker", "B-100", "1.0", "BSN"}, {{0x04, 1}, {0x05, 2}, {0x06, 3}, {0x07, 4}});
            Add(3, 0x15, {}, {"Case Maker", "Case 1"}, {{0x05, 3}, {0x06, 2}});
            Add(22, 0x1A, {}, {"2020-01-01"}, {{0x06, 1}, {0x09, 6}});
            Add(8, 0x09, {}, {"USB1", "USB"});
            Add(126, 0x04, {}, {});
        }
        // Type 127 marks the end of the table; the loop leaves one place for it.
        Add(127, 0x04, {}, {});
        return bytes_;
    }

private:
    struct W16 {
        std::size_t off;
        unsigned value;
    };
    struct B8 {
        std::size_t off;
        std::uint8_t value;
    };
    // Offsets count from the start of the structure and are not checked: each must lie below
    // length, a word's second byte included, because the strings are not yet appended when the
    // fields are written.
    void Add(std::uint8_t type, std::uint8_t length, std::initializer_list<W16> words,
             std::initializer_list<std::string> strings, std::initializer_list<B8> bytes = {}) {
        if (count_ >= limit_) return;
        const std::size_t at = bytes_.size();
        bytes_.resize(at + length, 0);
        bytes_[at] = type;
        bytes_[at + 1] = length;
        bytes_[at + 2] = static_cast<std::uint8_t>(handle_);
        bytes_[at + 3] = static_cast<std::uint8_t>(handle_ >> 8);
        for (const W16& w : words) {
            // Words are stored low byte first and cut to 16 bits, as SMBIOS lays them out.
            bytes_[at + w.off] = static_cast<std::uint8_t>(w.value);
            bytes_[at + w.off + 1] = static_cast<std::uint8_t>(w.value >> 8);
        }
        for (const B8& b : bytes) bytes_[at + b.off] = b.value;
        // A string must not be empty, since its lone null would read as the end of the string set.
        for (const std::string& s : strings) {
            bytes_.insert(bytes_.end(), s.begin(), s.end());
            bytes_.push_back(0);
        }
        // The string area ends in two nulls even when it holds no strings: type 126 takes 4 + 2 =
        // 6 bytes.
        if (strings.size() == 0) bytes_.push_back(0);
        bytes_.push_back(0);
        // The handle has 16 bits and goes back to 0 after 65535, so handles repeat in the largest
        // table.
        ++handle_;
        ++count_;
    }

    std::vector<std::uint8_t> bytes_;
    std::uint16_t handle_ = 0;
    int count_ = 0;
    int limit_ = 1 << 30;
};

std::vector<std::uint8_t> RawTable(int structures) {
    return bw::platform::MakeRawBlock(3, 2, 0, Synth().Table(structures));
}

// Adds up lengths and numbers so that every value read feeds the result, and the compiler cannot
// drop the calls.
std::size_t ReadReportTexts(const TSmbiosReader& r) {
    std::size_t n = r.SMBiosVersionText().size();
    const auto& s = r.SysInfo();
    n += s.ManufacturerText().size() + s.ProductNameText().size() + s.VersionText().size() + s.SerialNumberText().size();
    for (const auto& b : r.BaseBoardInfo())
        n += b.ManufacturerText().size() + b.ProductText().size() + b.VersionText().size() + b.SerialNumberText().size();
    for (const auto& e : r.EnclosureInfo()) n += e.VersionText().size() + e.ChassisTypeText().size();
    for (const auto& p : r.ProcessorInfo()) {
        n += p.SocketDesignationText().size() + p.SerialNumberText().size() + p.ProcessorUpgradeText().size();
        n += p.MaxSpeed() + p.CurrentSpeed() + p.CoreCount();
        // A link is null when the processor has no such cache.
        for (const auto* c : {p.L1CacheInfo(), p.L2CacheInfo(), p.L3CacheInfo()})
            if (c) n += static_cast<std::size_t>(c->InstalledSizeKB());
    }
    for (const auto& sl : r.SystemSlotInfo())
        n += sl.SlotDesignationText().size() + sl.SlotTypeText().size() + sl.SlotDataBusWidthText().size() +
             sl.CurrentUsageText().size();
    for (const auto& a : r.PhysicalMemoryArrayInfo()) n += a.ErrorCorrectionText().size() + a.MaximumCapacity();
    for (const auto& d : r.MemoryDeviceInfo()) {
        n += d.DeviceLocatorText().size() + d.ManufacturerText().size() + d.SerialNumberText().size() +
             d.PartNumberText().size() + static_cast<std::size_t>(d.SizeMB()) + d.DeviceSpeed();
        if (d.PhysicalMemoryArray()) n += d.PhysicalMemoryArray()->MemoryErrorCorrection();
    }
    for (const auto& b : r.BatteryInfo()) n += b.ManufactureDateText().size() + b.DeviceChemistryText().size();
    return n;
}

void PerStructure(benchmark::State& state) {
    // The two flags turn the count into seconds per structure: 1,000 structures over 10 iterations
    // in 0.01 s are 1,000,000 per second, inverted to 1 microsecond.
    state.counters["per_structure"] = benchmark::Counter(
        static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReaderBuildAndReadTexts(benchmark::State& state) {
    const auto raw = RawTable(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Built inside the loop, so construction and destruction are timed along with the reading.
        const TSmbiosReader reader{std::span<const std::uint8_t>(raw)};
        benchmark::DoNotOptimize(ReadReportTexts(reader));
    }
    PerStructure(state);
}

void BM_PlainWalk(benchmark::State& state) {
    const auto raw = RawTable(static_cast<int>(state.range(0)));
    // The walk expects the first structure at offset 0, so the raw block's header is cut off; the
    // reader above takes the block with it.
    const auto table = std::span<const std::uint8_t>(raw).subspan(bw::platform::kRawHeaderSize);
    for (auto _ : state) benchmark::DoNotOptimize(bw::smbios::CountTableStructures(table));
    PerStructure(state);
}

BENCHMARK(BM_ReaderBuildAndReadTexts)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWalk)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
