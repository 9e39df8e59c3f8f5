// The processors as the kernel states them: packages, the first package's cores and threads, the
// caches it has installed (each instance once) and its nominal clock, from made-up kernel files.
#include <gtest/gtest.h>

#include "platform/processor_topology.h"
#include "unit/support/kernel_cpu_files.h"

namespace bw::platform {
namespace {

using testing::KernelCache;
using testing::KernelMachine;

// Names are relative to the kernel's cpu folder, as in "cpu0/topology/core_id". A missing entry
// gives nullopt, so a test takes a file away by leaving it out of the map.
std::optional<ProcessorTopology> FromFiles(const std::map<std::string, std::string>& files) {
    return TopologyFromKernelFiles([&](std::string_view relative) -> std::optional<std::string> {
        const auto it = files.find(std::string(relative));
        if (it == files.end()) return std::nullopt;
        return it->second;
    });
}

// Per core: 32 KB data and 32 KB instruction, 256 KB level 2; 6 MB level 3 for the package.
const std::vector<KernelCache> kDesktopCaches = {
    {1, "Data", "32K", 1}, {1, "Instruction", "32K", 1}, {2, "Unified", "256K", 1}, {3, "Unified", "6144K", 0}};

// A cache's last number is how many cores share one instance, 0 meaning the whole package. Four
// desktop cores thus give 4 x (32 + 32) = 256 KB of level 1 and 4 x 256 = 1024 KB of level 2.
// Eight cores in groups of four hold two level 2 caches, 2 x 2048 = 4096 KB. Processors 0 and 4
// are the two threads of one core, so taking both offline leaves three cores and six threads,
// while the level 3 cache they shared with the others still counts.
TEST(ProcessorTopology, PackagesCoresThreadsAndTheCachesOfOnePackage) {
    struct Case {
        const char* what;
        KernelMachine machine;
        ProcessorTopology expected;
    } cases[] = {
        {"one package, four cores, as firmware tables give it",
         {.packages = 1, .cores = 4, .threads_per_core = 1, .caches = kDesktopCaches, .base_khz = 2400000},
         {.packages = 1, .cores = 4, .threads = 4, .l1_kb = 256, .l2_kb = 1024, .l3_kb = 6144, .base_mhz = 2400}},
        {"two threads a core share the core's caches, counted once",
         {.packages = 1, .cores = 4, .threads_per_core = 2, .caches = kDesktopCaches},
         {.packages = 1, .cores = 4, .threads = 8, .l1_kb = 256, .l2_kb = 1024, .l3_kb = 6144}},
        {"two packages: the count of packages, the figures of one",
         {.packages = 2,
          .cores = 8,
          .threads_per_core = 2,
          .caches = {{1, "Data", "48K", 1}, {1, "Instruction", "32K", 1}, {2, "Unified", "1024K", 1}, {3, "Unified", "16M", 0}},
          .base_khz = 2100000},
         {.packages = 2, .cores = 8, .threads = 16, .l1_kb = 640, .l2_kb = 8192, .l3_kb = 16384, .base_mhz = 2100}},
        {"a level 2 shared by four cores counts once per group; a level 4 is no level the report has",
         {.packages = 1,
          .cores = 8,
          .caches = {{1, "Data", "32K", 1}, {1, "Instruction", "64K", 1}, {2, "Unified", "2048K", 4}, {4, "Unified", "64M", 0}}},
         {.packages = 1, .cores = 8, .threads = 8, .l1_kb = 768, .l2_kb = 4096, .l3_kb = 0}},
        {"an offline processor is neither a thread nor a cache's first holder",
         {.packages = 1, .cores = 4, .threads_per_core = 2, .caches = kDesktopCaches, .offline = {0, 4}},
         {.packages = 1, .cores = 3, .threads = 6, .l1_kb = 192, .l2_kb = 768, .l3_kb = 6144}},
        {"no cache folders: the sizes are absent",
         {.packages = 1, .cores = 2},
         {.packages = 1, .cores = 2, .threads = 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto t = FromFiles(testing::KernelCpuFiles(c.machine));
        // A failed ASSERT leaves the whole test, so later rows do not run; SCOPED_TRACE names the
        // row that stopped it.
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->packages, c.expected.packages);
        EXPECT_EQ(t->cores, c.expected.cores);
        EXPECT_EQ(t->threads, c.expected.threads);
        EXPECT_EQ(t->l1_kb, c.expected.l1_kb);
        EXPECT_EQ(t->l2_kb, c.expected.l2_kb);
        EXPECT_EQ(t->l3_kb, c.expected.l3_kb);
        // A row without base_khz expects no clock, so this line also checks that none is made up.
        EXPECT_EQ(t->base_mhz, c.expected.base_mhz);
    }
}

// Processor 0 is the first one online and belongs to package 1, so package 1 is described although
// package 0 exists.
TEST(ProcessorTopology, TheFirstOnlinePackageIsTheOneDescribed) {
    // The kernel writes ranges; package ids need not start at 0 nor be in processor order.
    const std::map<std::string, std::string> files = {
        {"online", "0-2\n"},
        {"cpu0/topology/physical_package_id", "1\n"}, {"cpu0/topology/core_id", "0\n"},
        {"cpu1/topology/physical_package_id", "0\n"}, {"cpu1/topology/core_id", "0\n"},
        {"cpu2/topology/physical_package_id", "1\n"}, {"cpu2/topology/core_id", "1\n"},
        {"cpu0/cache/index0/level", "2\n"}, {"cpu0/cache/index0/size", "512K\n"}, {"cpu0/cache/index0/shared_cpu_list", "0\n"},
        {"cpu2/cache/index0/level", "2\n"}, {"cpu2/cache/index0/size", "512K\n"}, {"cpu2/cache/index0/shared_cpu_list", "2\n"},
        {"cpu1/cache/index0/level", "2\n"}, {"cpu1/cache/index0/size", "4096K\n"}, {"cpu1/cache/index0/shared_cpu_list", "1\n"},
        {"cpu0/cpufreq/base_frequency", "1999500\n"},
    };
    const auto t = FromFiles(files);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->packages, 2u);
    // Processors 0 and 2 make up package 1. Processor 1 has the same core_id as processor 0 but
    // sits in another package, so core ids can be compared only within a package.
    EXPECT_EQ(t->cores, 2u);
    EXPECT_EQ(t->threads, 2u);
    // 512 + 512 from processors 0 and 2; the 4096 KB of processor 1 belongs to the other package
    // and must not be added.
    EXPECT_EQ(t->l2_kb, 1024u);
    // (1999500 + 500) / 1000 = 2000, where plain division would give 1999.
    EXPECT_EQ(t->base_mhz, 2000u);  // kHz rounded to the nearest MHz
}

TEST(ProcessorTopology, FilesThatStateNothingUsableGiveNoTopologyOrNoFigure) {
    // Two cores with 1 MB of level 2 each: 2048 KB unless a row changes a size file. No base_khz
    // is set, so the clock comes from the row's own file.
    const KernelMachine plain{.packages = 1, .cores = 2, .caches = {{2, "Unified", "1M", 1}}};
    // A size without digits adds nothing, and one without a unit is in bytes: 0 + 2097152 / 1024 =
    // 2048. The clock is kept while it rounds to 1 through 1000000 MHz: 499 kHz rounds to 0 and is
    // dropped, 1000000499 rounds to 1000000 and is kept, 1000000500 would round to 1000001 and is
    // dropped.
    struct Case {
        const char* what;
        std::map<std::string, std::string> changes;  // an empty text removes the file
        bool topology;
        std::uint32_t l2_kb = 0;
        std::optional<std::uint32_t> base_mhz = std::nullopt;
    } cases[] = {
        {"no online list", {{"online", ""}}, false},
        {"an online list that is no list", {{"online", "0-x\n"}}, false},
        {"a range backwards", {{"online", "3-1\n"}}, false},
        {"more processors than any kernel has", {{"online", "0-4294967295\n"}}, false},
        {"no processor with a package", {{"cpu0/topology/physical_package_id", ""}, {"cpu1/topology/physical_package_id", "?"}}, false},
        {"a size without digits and one in bytes",
         {{"cpu0/cache/index0/size", "K\n"}, {"cpu1/cache/index0/size", "2097152\n"}}, true, 2048},
        {"a size too large for any figure saturates",
         {{"cpu0/cache/index0/size", "18446744073709551615K\n"}}, true, 0xFFFFFFFFu},
        {"a base frequency of zero states none", {{"cpu0/cpufreq/base_frequency", "0\n"}}, true, 2048},
        {"a base frequency that is no number", {{"cpu0/cpufreq/base_frequency", "2.4 GHz\n"}}, true, 2048},
        {"a base frequency below half a MHz", {{"cpu0/cpufreq/base_frequency", "499\n"}}, true, 2048},
        {"a base frequency past any clock (it would wrap in the rounding)",
         {{"cpu0/cpufreq/base_frequency", "18446744073709551615\n"}}, true, 2048},
        {"the highest base frequency kept", {{"cpu0/cpufreq/base_frequency", "1000000499\n"}}, true, 2048, 1000000u},
        {"one past it", {{"cpu0/cpufreq/base_frequency", "1000000500\n"}}, true, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The files are built anew for each row, so one row's changes cannot reach the next.
        auto files = testing::KernelCpuFiles(plain);
        for (const auto& [name, text] : c.changes) {
            if (text.empty())
                files.erase(name);
            else
                files[name] = text;
        }
        const auto t = FromFiles(files);
        ASSERT_EQ(t.has_value(), c.topology);
        // Rows that expect no topology are finished here; reading t would be undefined for them.
        if (!t) continue;
        // An l2_kb of 0 in a row means no expectation, not an expected size of zero.
        if (c.l2_kb) {
            EXPECT_EQ(t->l2_kb, c.l2_kb);
        }
        EXPECT_EQ(t->base_mhz, c.base_mhz);
    }
}

// The first processor's block of /proc/cpuinfo on a virtual machine whose kernel knows the counter's
// rate; the flags line shortened to the flags that matter and a few beside them.
constexpr std::string_view kKnownTscCpuinfo =
    "processor\t: 0\n"
    "vendor_id\t: AuthenticAMD\n"
    "model name\t: AMD EPYC Processor\n"
    "cpu MHz\t\t: 2596.122\n"
    "flags\t\t: fpu tsc msr constant_tsc rep_good nopl nonstop_tsc cpuid tsc_known_freq pni\n"
    "\n"
    "processor\t: 1\n"
    "cpu MHz\t\t: 1800.000\n"
    "flags\t\t: fpu tsc constant_tsc nonstop_tsc tsc_known_freq\n";

std::string CpuinfoWithFlags(std::string_view flags, std::string_view mhz = "2596.122") {
    return "processor\t: 0\ncpu MHz\t\t: " + std::string(mhz) + "\nflags\t\t: " + std::string(flags) + "\n\n";
}

TEST(StatedClock, TheNominalFigureTheKernelStatesElseNone) {
    const std::string invariant = "fpu constant_tsc nonstop_tsc tsc_known_freq";
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::string cpuinfo;
        std::optional<double> mhz;
    } cases[] = {
        {"the counter's known rate, from the first processor's block alone", {{"online", "0-1\n"}}, std::string(kKnownTscCpuinfo), 2596.122},
        {"the base frequency before anything else",
         {{"online", "0\n"}, {"cpu0/cpufreq/base_frequency", "2400000\n"}, {"cpu0/acpi_cppc/nominal_freq", "2000\n"}},
         std::string(kKnownTscCpuinfo), 2400.0},
        {"of the first online processor", {{"online", "2-3\n"}, {"cpu2/cpufreq/base_frequency", "3100500\n"}}, "", 3100.5},
        {"the CPPC nominal frequency next", {{"online", "0\n"}, {"cpu0/acpi_cppc/nominal_freq", "2000\n"}}, std::string(kKnownTscCpuinfo), 2000.0},
        {"a scaling driver: the counter states no clock",
         {{"online", "0\n"}, {"cpu0/cpufreq/scaling_driver", "acpi-cpufreq\n"}}, std::string(kKnownTscCpuinfo), std::nullopt},
        {"a rate the kernel calibrated is no statement", {{"online", "0\n"}}, CpuinfoWithFlags("fpu constant_tsc nonstop_tsc"), std::nullopt},
        {"a counter that stops in deep idle", {{"online", "0\n"}}, CpuinfoWithFlags("constant_tsc tsc_known_freq"), std::nullopt},
        {"aperfmperf: \"cpu MHz\" is the momentary clock", {{"online", "0\n"}}, CpuinfoWithFlags(invariant + " aperfmperf"), std::nullopt},
        {"a flag's name inside another's is not the flag", {{"online", "0\n"}}, CpuinfoWithFlags("constant_tsc nonstop_tsc tsc_known_freq_x"), std::nullopt},
        {"a figure that is no number", {{"online", "0\n"}}, CpuinfoWithFlags(invariant, "fast"), std::nullopt},
        {"a figure not as the kernel writes it (three decimals at most)", {{"online", "0\n"}}, CpuinfoWithFlags(invariant, "2596.1220"), std::nullopt},
        {"a figure without decimals", {{"online", "0\n"}}, CpuinfoWithFlags(invariant, "2596"), 2596.0},
        {"a figure of one decimal", {{"online", "0\n"}}, CpuinfoWithFlags(invariant, "2596.5"), 2596.5},
        {"flags of the second processor's block alone are not the first's", {{"online", "0-1\n"}},
         "processor\t: 0\ncpu MHz\t\t: 2596.122\n\nprocessor\t: 1\nflags\t\t: " + invariant + "\n", std::nullopt},
        {"a figure of zero", {{"online", "0\n"}}, CpuinfoWithFlags(invariant, "0.000"), std::nullopt},
        {"a figure past any clock", {{"online", "0\n"}}, CpuinfoWithFlags(invariant, "99999999.000"), std::nullopt},
        {"a base frequency of zero falls through to the counter", {{"online", "0\n"}, {"cpu0/cpufreq/base_frequency", "0\n"}},
         CpuinfoWithFlags(invariant, "2000.500"), 2000.5},
        {"no cpuinfo, no kernel files", {}, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto mhz = StatedClockFromKernelFiles(
            [&](std::string_view relative) -> std::optional<std::string> {
                const auto it = c.files.find(std::string(relative));
                if (it == c.files.end()) return std::nullopt;
                return it->second;
            },
            c.cpuinfo);
        ASSERT_EQ(mhz.has_value(), c.mhz.has_value());
        if (mhz) {
            EXPECT_DOUBLE_EQ(*mhz, *c.mhz);
        }
    }
}

}  // namespace
}  // namespace bw::platform
