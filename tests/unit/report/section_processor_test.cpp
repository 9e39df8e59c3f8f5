// The processor section: NT form from the SMBIOS processor structure, Windows 9x form from CPUID.
#include <gtest/gtest.h>

#include <string>

#include "report/gather.h"
#include "report/render.h"
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "smbios/smbios_reader.h"
#include "unit/support/smbios_builder.h"

namespace bw::report {
namespace {

using testing::SmbiosTableBuilder;

// Stands in for the machine's own answers with fixed values. Only the clock request is counted,
// because the tests must tell a measured clock from one read out of a structure or given by the
// kernel.
class FakeFacts final : public ProcessorQuestions {
public:
    std::string name = "Acme CPU";
    std::uint32_t count = 1;
    bool ht = false;
    int speed_requests = 0;

    std::string Name() override { return name; }
    std::uint32_t Count() override { return count; }
    bool HyperThreading() override { return ht; }
    // The NT form prints this value whole, as 2394 MHz, while the 9x listing rounds it to 2.4 GHz.
    // It differs from the 3400 MHz default in ProcessorFields, so the printed clock shows its
    // source.
    std::uint32_t SpeedMhz() override {
        ++speed_requests;
        return 2394;
    }
    // The low three hex digits give the tail the 9x tests expect: 6 is the family, A is model 10
    // and 9 is the stepping. The 3 higher up, the extended model, does not appear in the expected
    // "Model 10".
    std::uint32_t Signature() override { return 0x000306A9; }
};

// The Windows 9x listing as the report renders it.
void AppendProcessorListing9x(std::string& report, ProcessorQuestions& facts, bool russian) {
    RenderProcessor9x(report, GatherProcessor9x(facts), {.russian = russian});
}

// The defaults describe a populated socket in a structure long enough for every field below, so a
// test sets only what it is about. The cache fields are handles, not sizes, and 0 means no cache
// is linked.
struct ProcessorFields {
    std::uint8_t length = 0x2A;
    std::uint16_t current_speed = 3400;
    std::uint8_t cores = 4, enabled = 4, threads = 8;
    std::uint16_t l1 = 0, l2 = 0, l3 = 0;
    std::string serial;
};

// Writes each field only if the structure is long enough to hold it. Each test compares the length
// with the offset of the last byte written: the clock fills 0x16 and 0x17, so the length must
// exceed 0x17. With length 0x1A the clock is written, but cache handles, serial and core counts
// are not.
void AddProcessor(SmbiosTableBuilder& t, std::uint16_t handle, const ProcessorFields& f) {
    auto& s = t.Add(4, f.length, handle);
    s.Str(0x04, "CPU0");
    if (f.length > 0x17) s.Set16(0x16, f.current_speed);
    if (f.length > 0x1F) s.Set16(0x1A, f.l1).Set16(0x1C, f.l2).Set16(0x1E, f.l3);
    // An empty serial adds no string at all, which gives the tests a structure whose serial field
    // was never set.
    if (f.length > 0x20 && !f.serial.empty()) s.Str(0x20, f.serial);
    if (f.length > 0x25) s.Set8(0x23, f.cores).Set8(0x24, f.enabled).Set8(0x25, f.threads);
}

// The size goes in as the raw field value: 64 stands for 64 KB while the top bit is clear, and
// with that bit set the rest counts units of 64 KB. A processor structure finds the record through
// the handle given here.
void AddCache(SmbiosTableBuilder& t, std::uint16_t handle, std::uint16_t installed_size) {
    t.Add(7, 0x13, handle).Set16(0x09, installed_size);
}

// Returns an empty string when the table yields no processor section. The CPU name comes from
// FakeFacts, not from the table. Those facts are local, so a caller cannot see how often the clock
// was asked for; KernelSection takes them as a parameter for that purpose.
std::string NtSection(const SmbiosTableBuilder& t, bool russian = false) {
    const auto block = t.Raw();
    smbios::TSmbiosReader reader(block);
    FakeFacts facts;
    std::string report;
    if (const auto section = GatherProcessor(reader, facts)) RenderProcessor(report, *section, {.russian = russian});
    return report;
}

TEST(ProcessorSectionNt, OneStructureGivesSingularHeaderAndWholeSectionInBothLanguages) {
    SmbiosTableBuilder t(2, 7);
    ProcessorFields f;
    f.cores = 2;
    f.enabled = 2;
    f.threads = 4;
    f.l1 = 0x20;
    f.l2 = 0x21;
    f.l3 = 0x22;
    // The trailing space is deliberate: the expected line keeps it before the full stop, so the
    // serial is printed untrimmed.
    f.serial = "AB12 ";
    AddProcessor(t, 0x10, f);
    AddCache(t, 0x20, 64);
    AddCache(t, 0x21, 512);
    AddCache(t, 0x22, 0x8000 | 96);  // 64 KB granularity: 6144 KB
    EXPECT_EQ(NtSection(t),
              "\r\nCPU\r\nAcme CPU at 3400 MHz.\r\n"
              "Core count: 2; cores enabled: 2; threads count: 4.\r\n"
              "L1 Cache: 64 KB. L2 Cache: 512 KB. L3 Cache: 6144 KB."
              "\r\ns/n AB12 .");
    // The Russian form translates the heading, the core line and the units, but the cache labels
    // and "s/n" stay as they are.
    EXPECT_EQ(NtSection(t, true),
              "\r\n\xCF\xD0\xCE\xD6\xC5\xD1\xD1\xCE\xD0\r\nAcme CPU \xED\xE0 \xF7\xE0\xF1\xF2\xEE\xF2\xE5 "
              "3400 \xCC\xC3\xF6.\r\n"
              "\xC2\xF1\xE5\xE3\xEE \xFF\xE4\xE5\xF0: 2; \xFF\xE4\xE5\xF0 \xE2 \xF0\xE0\xE1\xEE\xF2\xE5: 2; "
              "\xEF\xEE\xF2\xEE\xEA\xEE\xE2: 4.\r\n"
              "L1 Cache: 64 \xEA\xC1. L2 Cache: 512 \xEA\xC1. L3 Cache: 6144 \xEA\xC1."
              "\r\ns/n AB12 .");
}

TEST(ProcessorSectionNt, SeveralStructuresGivePluralHeaderCountingEverySocket) {
    SmbiosTableBuilder t(3, 0);
    // The expected heading carries this structure's 3400 MHz, not the 0 of the empty socket that
    // follows.
    AddProcessor(t, 0x10, {});
    ProcessorFields empty_socket;  // an unpopulated socket counts too
    empty_socket.current_speed = 0;
    empty_socket.cores = 0;
    AddProcessor(t, 0x11, empty_socket);
    EXPECT_TRUE(NtSection(t).starts_with("\r\nCPUs: \r\n2 x Acme CPU at 3400 MHz.\r\n")) << NtSection(t);
    EXPECT_TRUE(NtSection(t, true).starts_with(
        "\r\n\xCF\xD0\xCE\xD6\xC5\xD1\xD1\xCE\xD0\xDB \r\n2 x Acme CPU"));
}

TEST(ProcessorSectionNt, NoProcessorStructureAppendsNothing) {
    SmbiosTableBuilder t(3, 0);
    t.Add(1, 0x1B, 1);
    EXPECT_EQ(NtSection(t), "");
}

TEST(ProcessorSectionNt, CoreLineFollowsTheVersionTextAndTheCoreCount) {
    struct Case {
        std::uint8_t major, minor, cores;
        bool core_line;
    };
    const Case cases[] = {
        {2, 4, 4, false},  // before the core figures
        {2, 5, 4, true},
        {2, 10, 4, false},  // "2.10" is below "2.5" byte by byte
        {3, 0, 4, true},
        {3, 0, 0, false},  // no count reported
    };
    for (const Case& c : cases) {
        SmbiosTableBuilder t(c.major, c.minor);
        ProcessorFields f;
        f.cores = c.cores;
        // Enabled cores and threads get values different from the core counts, so figures printed
        // in the wrong place would not match the line searched for.
        f.enabled = 3;
        f.threads = 6;
        AddProcessor(t, 0x10, f);
        const std::string s = NtSection(t);
        // For the case with 0 cores this looks for a line starting "Core count: 0;", so a line
        // printed with a zero count would fail the test.
        const bool has = s.find("Core count: " + std::to_string(c.cores) +
                                "; cores enabled: 3; threads count: 6.\r\n") != std::string::npos;
        EXPECT_EQ(has, c.core_line) << int(c.major) << "." << int(c.minor) << " cores " << int(c.cores);
    }
}

TEST(ProcessorSectionNt, EachCachePartNeedsItsHandleAndItsRecord) {
    struct Case {
        const char* what;
        std::uint16_t l1, l2, l3;
        const char* line;
    };
    // Records exist for handles 0x20 (32 KB) and 0x22 (4096 KB); 0x2F names nothing.
    const Case cases[] = {
        {"all three levels missing", 0, 0, 0, ""},
        {"L2 handle 0", 0x20, 0, 0x22, "L1 Cache: 32 KB. L3 Cache: 4096 KB."},
        {"L1 handle without record", 0x2F, 0x20, 0, "L2 Cache: 32 KB. "},
        {"only L3", 0, 0x2F, 0x22, "L3 Cache: 4096 KB."},
    };
    for (const Case& c : cases) {
        // Version 2.4 keeps the core line out, so whatever follows the clock line is the cache
        // text alone. The L1 and L2 parts end in a space and the L3 part does not, which is why
        // "L2 Cache: 32 KB. " keeps one at its end.
        SmbiosTableBuilder t(2, 4);
        ProcessorFields f;
        f.l1 = c.l1;
        f.l2 = c.l2;
        f.l3 = c.l3;
        AddProcessor(t, 0x10, f);
        AddCache(t, 0x20, 32);
        AddCache(t, 0x22, 4096);
        EXPECT_EQ(NtSection(t), std::string("\r\nCPU\r\nAcme CPU at 3400 MHz.\r\n") + c.line) << c.what;
    }
}

TEST(ProcessorSectionNt, StructureTooShortForCacheHandlesHasNoCacheLine) {
    // A 2.0 structure ends before the cache handles; the bytes after it are its strings.
    SmbiosTableBuilder t(2, 0);
    ProcessorFields f;
    f.length = 0x1A;
    AddProcessor(t, 0x10, f);
    // This record has handle 0 on purpose. If the absent handles were taken as 0 and looked up, it
    // would be found and a 256 KB cache line would appear.
    AddCache(t, 0x0000, 256);
    EXPECT_EQ(NtSection(t), "\r\nCPU\r\nAcme CPU at 3400 MHz.\r\n");
}

// A serial that is empty, blank or a placeholder drops the whole line, including its leading line
// break. A real one is printed with its leading space intact.
TEST(ProcessorSectionNt, SerialLineLeavesOutPlaceholders) {
    struct Case {
        std::string serial;
        std::string tail;
    };
    const Case cases[] = {
        {"To Be Filled By O.E.M.", ""},
        {"None", ""},
        {"NONE0001", ""},  // contained, not equal, is enough here
        {"N/A", ""},
        {"   ", ""},
        {"", ""},
        {" 1234-5678", "\r\ns/n  1234-5678."},  // printed as delivered
    };
    for (const Case& c : cases) {
        SmbiosTableBuilder t(2, 4);
        ProcessorFields f;
        f.serial = c.serial;
        AddProcessor(t, 0x10, f);
        EXPECT_EQ(NtSection(t), "\r\nCPU\r\nAcme CPU at 3400 MHz.\r\n" + c.tail) << c.serial;
    }
}

// With hyper-threading the count is halved in whole numbers to choose between singular and plural,
// but the number printed is the unhalved one. So 3 threads give 1 and the singular, while 4 give 2
// and the plural with "4 x".
TEST(ProcessorListing9x, CountHalvingAndPluralFollowTheHyperThreadingFlag) {
    struct Case {
        unsigned count;
        bool ht;
        const char* english;
    };
    const char* const tail = "\r\nx86 Family 6 Model 10 Stepping 9";
    const Case cases[] = {
        {1, false, "\r\nProcessor\r\nAcme CPU at 2.4 GHz"},
        {1, true, "\r\nProcessor\r\nAcme CPU HT at 2.4 GHz"},
        {2, true, "\r\nProcessor\r\nAcme CPU HT at 2.4 GHz"},  // one package of two threads
        {2, false, "\r\nProcessors\r\n2 x Acme CPU at 2.4 GHz"},
        {4, true, "\r\nProcessors\r\n4 x Acme CPU HT at 2.4 GHz"},  // plural by 2, printed 4
        {3, true, "\r\nProcessor\r\nAcme CPU HT at 2.4 GHz"},
    };
    for (const Case& c : cases) {
        FakeFacts facts;
        facts.count = c.count;
        facts.ht = c.ht;
        std::string report;
        AppendProcessorListing9x(report, facts, false);
        EXPECT_EQ(report, std::string(c.english) + tail) << c.count << (c.ht ? " HT" : "");
        // The facts are new for each case, so this shows that one listing asks for the clock
        // exactly once.
        EXPECT_EQ(facts.speed_requests, 1);
    }
}

// Here "GHz" stays in Latin letters, unlike the MHz of the NT form, which is translated.
TEST(ProcessorListing9x, RussianWordsAndPlural) {
    FakeFacts facts;
    facts.count = 2;
    std::string report;
    AppendProcessorListing9x(report, facts, true);
    EXPECT_EQ(report,
              "\r\n\xCF\xF0\xEE\xF6\xE5\xF1\xF1\xEE\xF0\xFB\r\n2 x Acme CPU \xED\xE0 "
              "\xF7\xE0\xF1\xF2\xEE\xF2\xE5 2.4 GHz\r\nx86 Family 6 Model 10 Stepping 9");
}

// ---- Without a processor structure, from what the kernel states ---------------------------------

std::string KernelSection(const platform::ProcessorTopology& kernel, FakeFacts& facts, bool russian = false) {
    // Uses the same renderer as NtSection, so the two forms can differ only in what was gathered.
    std::string report;
    RenderProcessor(report, GatherKernelProcessor(kernel, facts), {.russian = russian});
    return report;
}

TEST(ProcessorSectionKernel, TheSameBytesAProcessorStructureOfTheseFiguresGives) {
    // A 3.0 structure: 2400 MHz, 4 cores of 8 threads, 256 / 1024 / 6144 KB of cache, no serial.
    SmbiosTableBuilder t(3, 0);
    ProcessorFields f;
    f.current_speed = 2400;
    // The kernel's figures hold one core count, which is printed both as the total and as the
    // enabled cores, so the structure must have the two equal for the texts to match.
    f.cores = f.enabled = 4;
    f.threads = 8;
    f.l1 = 0x20, f.l2 = 0x21, f.l3 = 0x22;
    AddProcessor(t, 0x10, f);
    AddCache(t, 0x20, 256);
    AddCache(t, 0x21, 1024);
    AddCache(t, 0x22, 6144);
    const platform::ProcessorTopology kernel{.packages = 1, .cores = 4, .threads = 8, .l1_kb = 256,
                                             .l2_kb = 1024, .l3_kb = 6144, .base_mhz = 2400};
    for (const bool russian : {false, true}) {
        FakeFacts facts;
        EXPECT_EQ(KernelSection(kernel, facts, russian), NtSection(t, russian)) << russian;
        EXPECT_EQ(facts.speed_requests, 0) << "the nominal clock needs no measurement";
    }
}

TEST(ProcessorSectionKernel, PackagesClockCoresAndCaches) {
    // Where a case leaves out base_mhz, the clock has to be measured, giving 2394 MHz and one
    // request. Where it is given, no request may be made.
    struct Case {
        const char* what;
        platform::ProcessorTopology kernel;
        const char* section;
        int measurements;
    } cases[] = {
        {"two packages and no nominal clock: the header of two structures, the clock measured once",
         {.packages = 2, .cores = 8, .threads = 16, .l1_kb = 640, .l2_kb = 8192, .l3_kb = 16384},
         "\r\nCPUs: \r\n2 x Acme CPU at 2394 MHz.\r\n"
         "Core count: 8; cores enabled: 8; threads count: 16.\r\n"
         "L1 Cache: 640 KB. L2 Cache: 8192 KB. L3 Cache: 16384 KB.",
         1},
        {"the core line stands whatever a table's version would have said; a level without cache is left out",
         {.packages = 1, .cores = 2, .threads = 2, .l2_kb = 512, .base_mhz = 1100},
         "\r\nCPU\r\nAcme CPU at 1100 MHz.\r\nCore count: 2; cores enabled: 2; threads count: 2.\r\nL2 Cache: 512 KB. ",
         0},
        {"no cores and no caches stated: the name and the clock alone",
         {.packages = 1}, "\r\nCPU\r\nAcme CPU at 2394 MHz.\r\n", 1},
        {"a package count of 0 reads as one package", {.packages = 0, .base_mhz = 800}, "\r\nCPU\r\nAcme CPU at 800 MHz.\r\n", 0},
    };
    for (const Case& c : cases) {
        FakeFacts facts;
        EXPECT_EQ(KernelSection(c.kernel, facts), c.section) << c.what;
        EXPECT_EQ(facts.speed_requests, c.measurements) << c.what;
    }
}

// The whole report decides: a table with a processor structure keeps to it and never asks the
// kernel; a table without one (the DMI identity files' structures) takes the kernel's figures, and
// the board sentence stays out as for any table without a processor structure.
class CountedTopology final : public platform::ProcessorTopologySource {
public:
    // Counts the calls, since the test has to prove that the kernel was not asked, which the
    // report text alone cannot show.
    int asked = 0;
    std::optional<platform::ProcessorTopology> Topology() override {
        ++asked;
        return platform::ProcessorTopology{.packages = 1, .cores = 6, .threads = 12, .l1_kb = 384, .base_mhz = 3700};
    }
};

TEST(ProcessorSectionKernel, OnlyATableWithoutAProcessorStructureAsksTheKernel) {
    for (const bool with_structure : {true, false}) {
        SCOPED_TRACE(with_structure ? "with a processor structure" : "without one");
        SmbiosTableBuilder t(3, 0);
        // The board is in the table in both runs, so a missing "Base Board" sentence can only come
        // from the missing processor structure.
        t.Add(2, 0x09, 0x02).Str(0x04, "Acme").Str(0x05, "B450");
        if (with_structure) AddProcessor(t, 0x10, {});
        snapshot::Machine machine;
        machine.smbios_bin = t.Raw();
        machine.json.os = snapshot::OsRecord{};
        machine.json.os->linux_release = platform::LinuxRelease{"Debian", "x86_64", "6.1.0", "debian", "12"};
        platform::Backends b = platform::InertBackends();
        b.smbios = snapshot::MakeSmbiosReplay(machine);
        b.os = snapshot::MakeOsReplay(machine);
        auto topology = std::make_unique<CountedTopology>();
        // The reference is taken before ownership moves to the backends. Moving the pointer leaves
        // the object where it is, so the counter can still be read after the report is gathered.
        CountedTopology& counted = *topology;
        b.topology = std::move(topology);
        const auto holder = platform::HoldBackends(std::move(b));
        FakeFacts facts;
        const ReportFacts report = GatherReport(holder->Get(), facts);
        ASSERT_TRUE(report.processor);
        EXPECT_EQ(counted.asked, with_structure ? 0 : 1);
        // 3400 is the default clock in ProcessorFields and 3700 is the one CountedTopology gives,
        // so the value tells which source was used.
        EXPECT_EQ(report.processor->current_speed_mhz, with_structure ? 3400u : 3700u);
        EXPECT_EQ(report.computer->platform.has_value(), with_structure);
        const std::string text = RenderReport(report, {});
        EXPECT_EQ(text.find("Base Board") != std::string::npos, with_structure) << text;
        EXPECT_EQ(text.find("Core count: 6; cores enabled: 6; threads count: 12.\r\nL1 Cache: 384 KB. ") != std::string::npos,
                  !with_structure)
            << text;
    }
}

}  // namespace
}  // namespace bw::report
