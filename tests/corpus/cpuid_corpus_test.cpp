// Real CPUID dumps of many processors, read through the snapshot replay and the facade.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/facade.h"
#include "platform/backends.h"
#include "platform/null_backends.h"
#include "platform/snapshot/cpuid_dump.h"
#include "platform/snapshot/replay.h"
#include "report/listings.h"

namespace bw::cpu {
namespace {

// Runs the processor facade over a corpus of recorded CPUID dumps and checks its answers against
// values worked out separately from the same dumps. The index supplies one row per dump with its
// folder, vendor and leading leaf values. The dump is then taken two ways: parsed directly into
// raw leaves, from which the expected texts and sizes are computed, and replayed as a processor
// for the facade to question. Some checks apply only to certain dumps, so they are counted, and
// the totals are tested after the loop.
const std::string kCorpus = std::string(BW_SHARED_DIR) + "/corpus/cpuid";

// Cells stay text here; the test parses leaf1_eax, max_basic and max_ext as hexadecimal.
struct IndexRow {
    std::string dir, vendor, leaf1_eax, brand_leaves, max_basic, max_ext;
};

// A missing index gives no rows rather than an error; the test's row count check reports it.
std::vector<IndexRow> ReadIndex() {
    std::ifstream in(kCorpus + "/index.tsv");
    std::vector<IndexRow> rows;
    std::string line;
    std::getline(in, line);  // column names
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellstream(line);
        for (std::string cell; std::getline(cellstream, cell, '\t');) cells.push_back(cell);
        // getline yields no cell after a final tab, so a row whose seventh cell is empty has six
        // cells and is skipped too.
        if (cells.size() < 7) continue;
        rows.push_back({cells[0], cells[2], cells[3], cells[4], cells[5], cells[6]});
    }
    return rows;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Passes every call to the replay and notes leaves read above their range's highest leaf.
class WatchedCpu final : public platform::ForwardingCpuAccess {
public:
    using ForwardingCpuAccess::ForwardingCpuAccess;
    // In order of reading, with repeats kept.
    std::vector<std::uint32_t> beyond;

    // The range's base leaf is exempt because its EAX is what states the limit. That limit is
    // asked of Inner(), so the query itself is not noted. If 0x80000000 answers 0x80000004, a read
    // of 0x80000005 is noted and still forwarded.
    platform::CpuidRegisters Cpuid(std::uint32_t leaf, std::uint32_t sub) override {
        const std::uint32_t base = RangeBase(RangeOfLeaf(leaf));
        if (leaf != base && leaf > Inner().Cpuid(base, 0).eax) beyond.push_back(leaf);
        return Inner().Cpuid(leaf, sub);
    }
};

// The brand text trimmed at both ends, then ended at its first NUL and trimmed at that end again.
std::string Trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    // NUL counts as blank in the loops above, so leading NULs are gone before the cut below;
    // otherwise they would leave an empty name. "  AB ", NUL, "CD", NUL becomes "AB ", NUL, "CD",
    // then "AB ", then "AB".
    const std::string inner = s.substr(b, e - b);
    std::string name = inner.substr(0, inner.find('\0'));
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32) name.pop_back();
    return name;
}

// Lowest byte first, the order in which CPUID packs text: 0x756E6547 gives "Genu".
std::string RegisterChars(std::uint32_t v) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

TEST(CpuidCorpus, EveryDumpReadsConsistently) {
    const auto rows = ReadIndex();
    // Without this, an empty index would skip the loop and its failure would show only in the
    // totals.
    ASSERT_GT(rows.size(), 100U) << "corpus index missing at " << kCorpus;
    int intel_descriptor_checks = 0, brand_checks = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dir);
        snapshot::Machine machine;
        machine.cpuid_txt = ReadFile(kCorpus + "/" + row.dir + "/cpuid.txt");
        const auto dump = snapshot::ParseCpuidDump(*machine.cpuid_txt);
        ASSERT_FALSE(dump.processors.empty());
        const auto& leaves = dump.processors[0];
        // A leaf absent from the dump reads as four zero registers.
        const auto leaf = [&](std::uint32_t l) {
            const auto it = leaves.find(l);
            return it == leaves.end() ? platform::CpuidRegisters{} : it->second;
        };
        EXPECT_EQ(leaf(0).eax, std::stoul(row.max_basic, nullptr, 16));
        EXPECT_EQ(leaf(0x80000000U).eax, std::stoul(row.max_ext, nullptr, 16));

        const auto replay = snapshot::MakeCpuReplay(machine);
        WatchedCpu watched(*replay);
        const TCpuFacade facade(watched);
        const auto info = facade.Processors(0);

        EXPECT_EQ(info->Vendor()->Vendor(), VendorCodeOf(row.vendor));

        const std::uint32_t s = static_cast<std::uint32_t>(std::stoul(row.leaf1_eax, nullptr, 16));
        // Each extended field is added only when its own base field is 0xF. 0x00100F42 has family
        // 15 + 1 = 16, model 4 and stepping 2.
        const std::uint32_t fbits = (s >> 8) & 0xF, mbits = (s >> 4) & 0xF;
        const std::uint32_t family = fbits == 0xF ? fbits + ((s >> 20) & 0xFF) : fbits;
        const std::uint32_t model = mbits == 0xF ? mbits + ((s >> 16) & 0xF) : mbits;
        EXPECT_EQ(info->Signature()->AsText(), "x86 Family " + std::to_string(family) + " Model " +
                                                   std::to_string(model) + " Stepping " + std::to_string(s & 0xF));

        // The brand text needs all three leaves up to 0x80000004; an EAX above 0x8000FFFF is not
        // taken as an extended leaf limit.
        const bool has_brand = leaf(0x80000000U).eax >= 0x80000004U && leaf(0x80000000U).eax <= 0x8000FFFFU;
        if (has_brand && info->Vendor()->Vendor() != vcTransmeta) {
            std::string brand;
            for (std::uint32_t l = 0x80000002U; l <= 0x80000004U; ++l)
                brand += RegisterChars(leaf(l).eax) + RegisterChars(leaf(l).ebx) + RegisterChars(leaf(l).ecx) +
                         RegisterChars(leaf(l).edx);
            EXPECT_EQ(info->Name()->Name(), Trimmed(brand));
            EXPECT_FALSE(info->Name()->FromLookup()->Value());
            ++brand_checks;
        }

        const auto l2 = leaf(2);
        // Bit 31 set in a register marks its descriptors as invalid. Requiring it clear in all
        // four lets every byte be collected below, the count byte in AL included; AL must be 1, so
        // one read of leaf 2 is complete.
        const bool plain_descriptors = ((l2.eax | l2.ebx | l2.ecx | l2.edx) & 0x80000000U) == 0;
        if (row.vendor == "GenuineIntel" && leaf(0).eax >= 2 && plain_descriptors && (l2.eax & 0xFF) == 1) {
            std::vector<std::uint32_t> bytes;
            for (const std::uint32_t reg : {l2.eax, l2.ebx, l2.ecx, l2.edx})
                for (int b = 0; b < 4; ++b) bytes.push_back((reg >> (8 * b)) & 0xFF);
            // The table is scanned in order and the last level-2 row reported counts.
            std::uint32_t expected = 0;
            for (const auto& d : DescriptorTable())
                if (d.Kind == ckLevel2 && std::find(bytes.begin(), bytes.end(), d.Descriptor) != bytes.end())
                    expected = d.SizeKiB * 1024;
            // The expected size is in bytes, so 512 KiB is 524288, and stays 0 when no level-2 row
            // matches.
            EXPECT_EQ(info->Cache()->Level2()->Size()->Value(), expected);
            ++intel_descriptor_checks;
        }

        // The whole listing over every section: no throw, no leaf read beyond its range.
        platform::Backends b = platform::InertBackends();
        b.cpu = std::make_unique<WatchedCpu>(watched);
        const auto holder = platform::HoldBackends(std::move(b));
        std::string listing;
        // If this throws, the listing stays empty, the next check fails too, and the loop goes on
        // to the other dumps.
        EXPECT_NO_THROW(listing = report::CpuListing(holder->Get()));
        EXPECT_NE(listing.find("\nProcessor"), std::string::npos);
        EXPECT_EQ(info->Name()->Name().find('\0'), std::string::npos);
        // front() is evaluated only when the check fails, so it is not called on an empty list.
        EXPECT_TRUE(watched.beyond.empty()) << std::hex << watched.beyond.front();
    }
    // Guards against the conditional checks above being skipped for nearly every dump unnoticed.
    EXPECT_GT(brand_checks, 100);
    EXPECT_GT(intel_descriptor_checks, 5);
    RecordProperty("intel_descriptor_checks", intel_descriptor_checks);
}

}  // namespace
}  // namespace bw::cpu
