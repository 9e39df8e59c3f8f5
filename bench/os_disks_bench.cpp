// The disk decoding and the Windows naming: sixteen recorded drives decoded and IDENTIFY-replaced,
// and the description of a 6.2 record that needs the "ver" output and a registry product name.
#include <benchmark/benchmark.h>

#include "osinfo/windows_version.h"
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "platform/storage_descriptor.h"
#include "platform/requested_disks.h"

namespace {

// Builds drives 0 to 15 with the same descriptor texts and size, so only the drive number and the
// IDENTIFY block tell them apart.
bw::snapshot::Machine SixteenDisks() {
    bw::snapshot::Machine m;
    std::vector<bw::snapshot::DiskRecord> disks;
    for (unsigned d = 0; d < 16; ++d) {
        bw::snapshot::DiskRecord r;
        r.drive = d;
        r.descriptor = bw::snapshot::StorageDescriptorTexts{false, "ATA     ", "WDC WD10EZEX-08WN4A0", "01.01A01",
                                                            "2020202057442d574341544532333435363738"};
        r.size = 1'000'204'886'016;
        // Only the odd drives carry a 512-byte IDENTIFY block. Eight of the sixteen therefore come
        // with one and eight rely on the descriptor alone, which puts both kinds of record in each
        // pass.
        if (d % 2) r.identify = std::vector<std::uint8_t>(512, 0x41);
        disks.push_back(std::move(r));
    }
    m.json.disks = std::move(disks);
    return m;
}

void BM_DisksDecoding(benchmark::State& state) {
    const auto machine = SixteenDisks();
    auto access = bw::snapshot::MakeDisksReplay(machine);
    // The replay is made once, before the loop, so its construction stays out of the measured
    // time.
    for (auto _ : state) {
        auto disks = bw::platform::RequestedDisks(*access, bw::platform::TextEncoding::CodePage, true);
        benchmark::DoNotOptimize(disks);
    }
}
BENCHMARK(BM_DisksDecoding);

// Answers just these three questions; anything else asked falls to NullOsVersion. Version() says
// 6.2 build 9200 while CaptureVer() says 10.0.19045, so the two sources disagree on purpose of the
// case being timed.
class Os62 : public bw::platform::NullOsVersion {
public:
    std::optional<bw::platform::VersionRecord> Version() override {
        return bw::platform::VersionRecord{2, true, 6, 2, 9200, "", 0x100, 1};
    }
    std::optional<std::uint16_t> NativeArchitecture() override { return 9; }
    std::optional<std::string> CaptureVer() override {
        return std::string("\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n");
    }
};

// Opens a key for whatever path is asked and gives the same Sz text for whatever value name, so no
// lookup can come back empty.
class ProductNameRegistry : public bw::platform::Registry {
    struct Key : bw::platform::RegistryKey {
        std::optional<bw::platform::RegValue> Value(std::string_view) override {
            std::string t = "Windows 10 Pro";
            // The data is the 14 characters of the text, with no terminating zero.
            return bw::platform::RegValue{bw::platform::RegType::Sz, {t.begin(), t.end()}};
        }
    };

public:
    std::unique_ptr<bw::platform::RegistryKey> OpenLocalMachine(std::string_view) override {
        return std::make_unique<Key>();
    }
};

void BM_WindowsDescription(benchmark::State& state) {
    Os62 os;
    ProductNameRegistry registry;
    for (auto _ : state) benchmark::DoNotOptimize(bw::osinfo::WindowsDescription(os, registry, true));
}
BENCHMARK(BM_WindowsDescription);

}  // namespace
