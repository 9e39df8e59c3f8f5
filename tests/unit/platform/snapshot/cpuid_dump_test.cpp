/*
 * Feeds hand-written and recorded CPUID listings to the parser and checks which lines become
 * registers, which headings open a section, and how many sections are kept or counted. The replay
 * tests put such text into a Machine, build a processor backend from it and query that through an
 * affinity mask and a leaf number. The recorder tests close the circle: a replay stands in for the
 * live machine, RecordCpu writes a second Machine, and its text is parsed again. Processors are
 * told apart by giving each section a different EAX.
 */
#include "platform/snapshot/cpuid_dump.h"

#include <gtest/gtest.h>

#include "cpu/facade.h"
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "record/record.h"
#include "unit/support/golden_machines.h"

#include <cmath>
#include <cstdio>

namespace bw::snapshot {
namespace {

// A leaf that was not stored comes back as 0xDEAD, a value no listing here uses for EAX, so one
// comparison covers both a wrong value and a missing leaf. A processor index past the end is
// different: at() throws and the test fails there.
std::uint32_t Eax(const CpuidDump& d, std::size_t p, std::uint32_t leaf) {
    const auto it = d.processors.at(p).find(leaf);
    return it == d.processors.at(p).end() ? 0xDEAD : it->second.eax;
}

// Every rejected line has a leaf number of its own, or one whose right value is checked, so a line
// taken by mistake shows up as a value other than 0xDEAD.
TEST(CpuidDump, RegisterDialects) {
    const char* text =
        "CPUID 00000000: 0000000D-68747541-444D4163-69746E65 [AuthenticAMD]\n"
        "CPUID 00000001 00000612-00000000-00000000-0081F9FF\r\n"
        "CPUID 00000002  \t00100F42-00030800-00802009-178BFBFF\n"
        "  CPUID 80000000 :  8000001b-00000000-00000000-00000000 trailing words\n"
        "basic_cpuid[3]=000306a9 00100800 7fbae3ff bfebfbff\n"
        "ext_cpuid[2]=00000001 00000002 00000003 00000004\n"
        "intel_fn4[0]=11111111 00000000 00000000 00000000\n"
        "CPUID 00000004: 00000001-00000000-00000000-00000000 [SL 00]\n"
        "CPUID 00000004: 00000002-00000000-00000000-00000000 [SL 01]\n"
        "CPUID 00000005: 123456789-00000000-00000000-00000000\n"   // nine digits: no form
        "CPUID 00000006: 00000001-00000000-00000000\n"             // three registers: no form
        "CPUIDX 00000007: 00000001-00000000-00000000-00000000\n"
        "CPUID 8: 1-a-0-B\n"  // short numbers read as they stand
        "basic_cpuid[00000000009]=00000001 00000000 00000000 00000000\n"  // an index of eleven digits: no form
        "ext_cpuid[2147483648]=00000001 00000000 00000000 00000000\n"     // past 2^31: would wrap to leaf 0
        "ext_cpuid[2147483647]=00000009 00000000 00000000 00000000\n"     // the last leaf there is
        "CPUID 0000000A: 1\xB5-0-0-0\n"  // a byte above ASCII ends the number: no form
        "garbage\n";
    // The text has no heading at all, yet its registers need an owner: they make one processor.
    const auto dump = ParseCpuidDump(text);
    ASSERT_EQ(dump.processors.size(), 1U);
    EXPECT_EQ(Eax(dump, 0, 0), 0xDU);
    EXPECT_EQ(dump.processors[0].at(0).ebx, 0x68747541U);
    EXPECT_EQ(Eax(dump, 0, 1), 0x612U);
    EXPECT_EQ(dump.processors[0].at(1).edx, 0x0081F9FFU);
    EXPECT_EQ(Eax(dump, 0, 2), 0x00100F42U);
    EXPECT_EQ(Eax(dump, 0, 0x80000000U), 0x8000001BU);
    EXPECT_EQ(Eax(dump, 0, 3), 0x000306A9U);
    EXPECT_EQ(dump.processors[0].at(3).edx, 0xBFEBFBFFU);
    // The index in ext_cpuid[] is decimal and counts from 0x80000000, so ext_cpuid[2] is leaf
    // 0x80000002. basic_cpuid[] counts from 0.
    EXPECT_EQ(dump.processors[0].at(0x80000002U).edx, 4U);
    // This also shows that intel_fn4[0], which stands earlier in the text with 11111111, is not
    // taken as leaf 4.
    EXPECT_EQ(Eax(dump, 0, 4), 1U);  // the first line of a leaf counts
    EXPECT_EQ(Eax(dump, 0, 5), 0xDEADU);
    EXPECT_EQ(Eax(dump, 0, 6), 0xDEADU);
    EXPECT_EQ(Eax(dump, 0, 7), 0xDEADU);
    EXPECT_EQ(dump.processors[0].at(8).ebx, 0xAU);
    EXPECT_EQ(dump.processors[0].at(8).edx, 0xBU);
    EXPECT_EQ(Eax(dump, 0, 9), 0xDEADU);
    EXPECT_EQ(Eax(dump, 0, 0xA), 0xDEADU);
    // 0x80000000 + 2147483647 is 0xFFFFFFFF, the largest index that still fits a 32-bit leaf.
    EXPECT_EQ(Eax(dump, 0, 0xFFFFFFFFU), 9U);
}

// The five headings carry the numbers 1, 2, 7, 0 and 0. Keyed by number, the last two would fall
// into one processor, and the first would not be at index 0.
TEST(CpuidDump, SectionsInFileOrderWhateverTheirNumbers) {
    const char* text =
        "CPUID Registers (CPU #1):\n"
        "CPUID 00000001: 00000001-00000000-00000000-00000000\n"
        "\n"
        "CPUID Registers (CPU #2 Virtual):\n"
        "CPUID 00000001: 00000002-00000000-00000000-00000000\n"
        "------[ Logical CPU #7 ]------\n"
        "CPUID 00000001: 00000003-00000000-00000000-00000000\n"
        "CPU#000 AffMask: 0x0000000000000001\n"
        "CPUID 00000001: 00000004-00000000-00000000-00000000\n"
        "_________________ Logical CPU #0 _________________\n"
        "basic_cpuid[1]=00000005 00000000 00000000 00000000\n";
    const auto dump = ParseCpuidDump(text);
    ASSERT_EQ(dump.processors.size(), 5U);
    // Section p was written with EAX p + 1, so a lost, merged or reordered section changes at
    // least one of these values.
    for (std::uint32_t p = 0; p < 5; ++p) EXPECT_EQ(Eax(dump, p, 1), p + 1);
}

// Registers before the first heading open processor 0, and the heading that follows continues it
// instead of starting another. Otherwise there would be three processors here, not two. The last
// line has no newline and must still be read.
TEST(CpuidDump, PreambleBelongsToTheFirstProcessor) {
    const auto dump = ParseCpuidDump(
        "CPUID 00000000: 00000001-00000000-00000000-00000000\n"
        "CPU #0\n"
        "CPUID 00000001: 00000011-00000000-00000000-00000000\n"
        "CPU #1\n"
        "CPUID 00000001: 00000022-00000000-00000000-00000000");
    ASSERT_EQ(dump.processors.size(), 2U);
    EXPECT_EQ(Eax(dump, 0, 0), 1U);
    EXPECT_EQ(Eax(dump, 0, 1), 0x11U);
    EXPECT_EQ(Eax(dump, 1, 1), 0x22U);
    EXPECT_TRUE(ParseCpuidDump("").processors.empty());
    // The word CPU alone, or "CPU #" with no number after it, opens no section.
    EXPECT_TRUE(ParseCpuidDump("no cpu here\nCPU #\n").processors.empty());
}

// A dump of n sections, section i answering leaf 1 with EAX i.
std::string Sections(unsigned n, const char* heading = "CPU #") {
    std::string text;
    for (unsigned i = 0; i < n; ++i) {
        // The formatted line takes 52 characters and a terminator, so 64 bytes hold it for any
        // 32-bit i.
        char line[64];
        // EAX is hexadecimal while the heading's number is decimal: section 10 is headed "CPU #10"
        // and answers 0000000A.
        std::snprintf(line, sizeof line, "CPUID 00000001: %08X-00000000-00000000-00000000\n", i);
        text += heading + std::to_string(i) + "\n" + line;
    }
    return text;
}

// A reach holds how many sections to keep and whether to count those after them. Uncounted, the
// total stops one past the limit, which is enough to tell that there were more: a limit of 4 on 70
// sections gives 4 kept and 5 counted.
TEST(CpuidDump, AParseStopsWhereItsReachEnds) {
    struct Case {
        const char* name;
        std::string text;
        DumpReach reach;
        std::size_t kept, sections;
        bool registers;
    };
    // In the cases limited to one section, the registers stand after the point where counting has
    // stopped. The parser therefore has to go on looking for a register line, or a readable dump
    // would be reported as holding none.
    const Case cases[] = {
        {"everything", Sections(70), {}, 70, 70, true},
        {"the mask's reach, the rest counted", Sections(70), {kReachableSections, true}, 64, 70, true},
        {"a recorded count, the rest not counted", Sections(70), {4, false}, 4, 5, true},
        {"a preamble is the first section", "CPUID 00000000: 1-0-0-0\n" + Sections(3), {2, true}, 2, 3, true},
        // Registers only past the reach still make the dump readable.
        {"registers only beyond", "CPU #0\nCPU #1\nCPU #2\nCPUID 00000001: 7-0-0-0\n", {1, false}, 1, 2, true},
        {"no registers anywhere", "CPU #0\nCPU #1\nCPU #2\n", {1, false}, 1, 2, false},
        {"any dialect beyond", "CPU 0:\nCPU 1:\n   0x00000001 0x00: eax=0x7 ebx=0x0 ecx=0x0 edx=0x0\n", {1, false}, 1, 2, true},
    };
    for (const Case& c : cases) {
        const CpuidDump dump = ParseCpuidDump(c.text, c.reach);
        EXPECT_EQ(dump.processors.size(), c.kept) << c.name;
        EXPECT_EQ(dump.sections, c.sections) << c.name;
        EXPECT_EQ(HoldsRegisters(dump), c.registers) << c.name;
        // Only texts made by Sections alone start this way, and only there does section p answer
        // leaf 1 with p. The preamble case starts with a register line and is left out.
        for (std::uint32_t p = 0; p < c.kept && c.registers && c.text.starts_with("CPU #0\nCPUID"); ++p)
            EXPECT_EQ(Eax(dump, p, 1), p) << c.name;
    }
}

TEST(CpuReplay, ReadsTheSnapshotReadersParseAndCountsEverySectionWithoutAJsonCount) {
    Machine counted;
    counted.cpuid_txt = Sections(100);
    const auto replay = MakeCpuReplay(counted);  // no machine.json: the count is the sections'
    EXPECT_EQ(replay->ProcessorCount(), 100U);
    // Bit 63 is the last one a 64-bit mask has. Sections 64 to 99 add to the count, but no mask
    // can select them.
    replay->SetAffinity(std::uint64_t{1} << 63);
    EXPECT_EQ(replay->Cpuid(1, 0).eax, 63U);

    Machine parsed;  // the snapshot reader's parse is what answers, not the text
    parsed.cpuid_txt = Sections(2);
    parsed.cpuid = ParseCpuidDump(Sections(3, "Logical CPU #"));
    // 0x77 stands in neither text, where section 1 answers 1, so reading it back proves that the
    // stored parse was used. The count of 3 instead of 2 shows the same for the sections.
    parsed.cpuid->processors[1][1].eax = 0x77;
    const auto from_parse = MakeCpuReplay(parsed);
    EXPECT_EQ(from_parse->ProcessorCount(), 3U);
    from_parse->SetAffinity(0b10);
    EXPECT_EQ(from_parse->Cpuid(1, 0).eax, 0x77U);
}

// Here a line names both leaf and sub-leaf and gives the four registers by name, in fixed order.
// Numbers may be shorter than eight digits, and words after the fourth register are ignored.
TEST(CpuidDump, RegisterListDialect) {
    const auto dump = ParseCpuidDump(
        "CPU 0:\n"
        "   0x00000000 0x00: eax=0x00000010 ebx=0x68747541 ecx=0x444d4163 edx=0x69746e65\n"
        "   0x00000004 0x00: eax=0x00000121 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000\n"
        "   0x00000004 0x01: eax=0x00000122 ebx=0x01c0003f ecx=0x0000003f edx=0x00000000\n"
        "   0x80000001 0x00: eax=0x00b00f21 ebx=0x40000000 ecx=0x75c237ff edx=0x2fd3fbff\r\n"
        "   0x00000005 0x00: eax=0x00000001 ebx=0x00000002 ecx=0x00000003\n"          // three registers
        "   0x00000006 0x00: eax=0x00000001 ecx=0x00000002 ebx=0x00000003 edx=0x4\n"  // out of order
        "   0x00000007: eax=0x00000001 ebx=0x00000002 ecx=0x00000003 edx=0x00000004\n"  // no sub-leaf
        "CPU 1:\n"
        "\t0x00000001 0x00:\teax=0x1 ebx=0x2 ecx=0x3 edx=0x4 trailing\n"
        "CPU 12 :\n"  // not a header: blank before the colon
        "CPU:\n"
        "   0x00000001 0x00: eax=0x00000022 ebx=0x00000000 ecx=0x00000000 edx=0x00000000\n");
    // The headings that count are "CPU 0:", "CPU 1:" and the bare "CPU:". Were "CPU 12 :" taken
    // too, there would be four, and the last registers would move to index 3.
    ASSERT_EQ(dump.processors.size(), 3U);
    EXPECT_EQ(dump.processors[0].at(0).ecx, 0x444D4163U);
    EXPECT_EQ(Eax(dump, 0, 4), 0x121U);  // sub-leaf 0, the first line of the leaf
    EXPECT_EQ(dump.processors[0].at(0x80000001U).edx, 0x2FD3FBFFU);
    EXPECT_EQ(Eax(dump, 0, 5), 0xDEADU);
    EXPECT_EQ(Eax(dump, 0, 6), 0xDEADU);
    EXPECT_EQ(Eax(dump, 0, 7), 0xDEADU);
    EXPECT_EQ(dump.processors[1].at(1).edx, 4U);
    EXPECT_EQ(Eax(dump, 2, 1), 0x22U);
}

// Dumps that Debian's cpuid tool wrote on the build machine: `cpuid -r` (every processor) and
// `cpuid -r -1` (the processor it ran on, headed "CPU:").
TEST(CpuidDump, DumpsOfTheRegisterListTool) {
    struct Case {
        const char* dir;
        std::size_t sections;
    };
    for (const Case c : {Case{"cpuid-r", 15}, Case{"cpuid-r-1", 1}}) {
        SCOPED_TRACE(c.dir);
        const auto text = bw::testing::ReadFileBytes(std::filesystem::path(BW_TEST_DATA_DIR) / "cpuid-dumps" / c.dir / "cpuid.txt");
        const auto dump = ParseCpuidDump(text);
        ASSERT_EQ(dump.processors.size(), c.sections);
        // Each section is checked, not just the first, so a heading missed or registers put under
        // the wrong processor fail on at() or on a value.
        for (const auto& leaves : dump.processors) {
            // The text lies in the register lowest byte first: 0x41 is "A", 0x75 is "u".
            EXPECT_EQ(leaves.at(0).ebx, 0x68747541U);  // "Auth"
            EXPECT_EQ(leaves.at(1).eax, 0x00B00F21U);
            EXPECT_EQ(leaves.at(7).ebx, 0xF1BF07ABU);  // sub-leaf 0 of leaf 7, not sub-leaf 1
            EXPECT_EQ(leaves.at(0x80000002U).eax, 0x20444D41U);  // "AMD "
        }
    }
}

// The second processor lacks leaf 0 and the first has a gap between its leaves, so the writer has
// to put out what is stored and not a full range.
TEST(CpuidDump, WriterRoundTrips) {
    CpuidDump dump;
    dump.processors.resize(2);
    dump.processors[0][0] = {1, 0x756E6547, 0x6C65746E, 0x49656E69};
    dump.processors[0][0x80000004U] = {0xFFFFFFFF, 0, 0xABCDEF01, 2};
    dump.processors[1][1] = {0x306A9, 0, 0, 0};
    const std::string text = WriteCpuidDump(dump);
    // Headings are numbered by position from 0, so the second processor is #1.
    EXPECT_NE(text.find("CPU #1\n"), std::string::npos);
    EXPECT_NE(text.find("CPUID 80000004: FFFFFFFF-00000000-ABCDEF01-00000002\n"), std::string::npos);
    const auto back = ParseCpuidDump(text);
    ASSERT_EQ(back.processors.size(), 2U);
    EXPECT_EQ(back.processors[0].at(0x80000004U).ecx, 0xABCDEF01U);
    // Exactly the two leaves put in come back; none is filled in on the way.
    EXPECT_EQ(back.processors[0].size(), 2U);
    EXPECT_EQ(back.processors[1].at(1).eax, 0x306A9U);
}

TEST(CpuReplay, ProcessorsCountAndSimulatedClock) {
    Machine m;
    m.cpuid_txt =
        "CPU #0\nCPUID 00000000: 00000001-756E6547-6C65746E-49656E69\nCPUID 00000001: 000306A9-00000000-00000000-10000000\n"
        "CPU #1\nCPUID 00000000: 00000001-756E6547-6C65746E-49656E69\nCPUID 00000001: 000306A8-00000000-00000000-00000000\n";
    // The JSON count of 4 wins over the two sections in the text.
    m.json.processors = ProcessorsRecord{4, 2394.97};
    const auto replay = MakeCpuReplay(m);
    const cpu::TCpuFacade facade(*replay);
    EXPECT_EQ(facade.ProcessorCount()->Count()->Value(), 4U);
    EXPECT_EQ(facade.Processors(1)->Signature()->Signature()->Value(), 0x306A8U);
    // Processor 3 has no section and answers as the first one does. Wrapping round by 3 % 2 would
    // give 0x306A8 instead.
    EXPECT_EQ(facade.Processors(3)->Signature()->Signature()->Value(), 0x306A9U);  // beyond the sections
    EXPECT_EQ(facade.Processors(0)->Vendor()->VendorId(), "GenuineIntel");
    // Four processors make the mask 0xF. Reading one processor narrows the mask to it, so a read
    // that did not put it back would leave a single bit here.
    EXPECT_EQ(replay->Affinity(), 0xFU);  // restored after every read
    const auto speed = facade.Processors(0)->Speed();
    // The raw figure is cut to whole megahertz, not rounded: 2394.97 gives 2394.
    EXPECT_EQ(speed->RawSpeed()->Value(), 2394U);
    EXPECT_EQ(speed->Speed()->AsSpeed({}), "2.4 GHz");

    Machine empty;  // nothing recorded: one processor, zero registers, no clock
    const auto none = MakeCpuReplay(empty);
    EXPECT_EQ(none->ProcessorCount(), 1U);
    EXPECT_EQ(none->Cpuid(0, 0).ebx, 0U);
    EXPECT_EQ(cpu::MeasureMhz(*none), 0.0);
}

// The replay's clock has to run so that the ordinary measurement arrives at the recorded figure
// again, to two decimals. The figures lie close to round numbers or have odd fractions, where a
// small drift would change the last digit.
TEST(CpuReplay, SimulatedClockMeasuresTheRecordedFigureBack) {
    for (const double mhz : {2252.40, 999.99, 3600.01, 4999.95, 133.33}) {
        Machine m;
        m.json.processors = ProcessorsRecord{1, mhz};
        const auto replay = MakeCpuReplay(m);
        // Stored before comparing: the i686 build computes in the x87's wider registers.
        const double measured = std::round(cpu::MeasureMhz(*replay) * 100.0) / 100.0;
        EXPECT_DOUBLE_EQ(measured, mhz);
    }
}

// Each processor names its own highest leaf in EAX of a range's first leaf, and the recorder has
// to stop there. The source deliberately holds leaves above those limits, which would appear in
// the output if the limits were ignored.
TEST(CpuRecorder, RecordsEveryProcessorsLeavesAndTheClock) {
    Machine source;
    source.cpuid_txt =
        "CPU #0\nCPUID 00000000: 00000002-756E6547-6C65746E-49656E69\nCPUID 00000001: 000306A9-00000000-00000000-00000000\n"
        "CPUID 00000002: 76036301-00F0B5FF-00000000-00C30000\nCPUID 00000003: 11111111-00000000-00000000-00000000\n"
        "CPUID 80000000: 80000004-00000000-00000000-00000000\nCPUID 80000004: 20202020-20202020-20202020-00002020\n"
        "CPUID 80000005: 55555555-00000000-00000000-00000000\n"
        "CPU #1\nCPUID 00000000: 00000001-756E6547-6C65746E-49656E69\nCPUID 00000001: 000306A8-00000000-00000000-00000000\n"
        // A highest leaf at the range's own upper bound: that leaf is read too.
        "CPUID 80860000: 80860007-00000000-00000000-00000000\nCPUID 80860007: 12345678-00000000-00000000-00000000\n";
    source.json.processors = ProcessorsRecord{2, 2394.97};

    platform::Backends b = platform::InertBackends();
    b.cpu = MakeCpuReplay(source);
    const auto live = platform::HoldBackends(std::move(b));

    Machine out;
    record::RecordCpu(live->Get(), out);
    // Both are optional and are dereferenced below, so the test has to stop here if either is
    // empty.
    ASSERT_TRUE(out.cpuid_txt && out.json.processors);
    EXPECT_EQ(out.json.processors->count, 2U);
    EXPECT_EQ(out.json.processors->clock_mhz, 2394.97);
    EXPECT_EQ(live->Get().cpu.Affinity(), 0b11U);  // the recorder puts the affinity back

    const auto dump = ParseCpuidDump(*out.cpuid_txt);
    ASSERT_EQ(dump.processors.size(), 2U);
    EXPECT_EQ(dump.processors[0].at(2).edx, 0x00C30000U);
    // Leaf 0 answers 2 in EAX, so leaf 3 is not asked for although the source has it.
    EXPECT_EQ(dump.processors[0].count(3), 0U);  // above the highest standard leaf
    EXPECT_EQ(dump.processors[0].at(0x80000004U).edx, 0x00002020U);
    EXPECT_EQ(dump.processors[0].count(0x80000005U), 0U);  // beyond the range's highest leaf
    EXPECT_EQ(dump.processors[1].at(1).eax, 0x000306A8U);
    EXPECT_EQ(dump.processors[1].count(2), 0U);
    // The limit is inclusive: 80860000 names 80860007 as its highest leaf, and that one must be
    // present.
    ASSERT_EQ(dump.processors[1].count(0x80860007U), 1U);
    EXPECT_EQ(dump.processors[1].at(0x80860007U).eax, 0x12345678U);
}

// A system that states its clock: the record keeps that figure, not one measured on the side.
class StatingClock final : public platform::ForwardingCpuAccess {
public:
    using ForwardingCpuAccess::ForwardingCpuAccess;
    // Three decimals, so that the test below can also see the recorder round to two.
    std::optional<double> StatedClockMhz() override { return 2596.122; }
};

TEST(CpuRecorder, RecordsTheClockTheSystemStates) {
    Machine source;
    source.cpuid_txt = "CPU #0\nCPUID 00000000: 00000001-756E6547-6C65746E-49656E69\n";
    source.json.processors = ProcessorsRecord{1, 2394.97};  // what the simulated clock measures
    const auto replay = MakeCpuReplay(source);
    platform::Backends b = platform::InertBackends();
    // The wrapper is handed the object, not the pointer, so ownership stays with replay. Being
    // declared before live, it is destroyed after it.
    b.cpu = std::make_unique<StatingClock>(*replay);
    const auto live = platform::HoldBackends(std::move(b));
    Machine out;
    record::RecordCpu(live->Get(), out);
    ASSERT_TRUE(out.json.processors);
    // 2596.122 is kept as 2596.12. A measured clock would have given 2394.97.
    EXPECT_EQ(out.json.processors->clock_mhz, 2596.12);
}

}  // namespace
}  // namespace bw::snapshot
