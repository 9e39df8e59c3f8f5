// The memory section: module lines and their header, or the total the operating system reports.
#include <gtest/gtest.h>

#include "probes/memory_total.h"
#include "report/cp1251_literal.h"
#include "unit/report/section_fixture.h"

namespace bw::testing {
namespace {

using report::detail::Cp1251;

// The defaults describe a module whose line has every part, so a case names just the fields it
// changes. Designated initializers must follow the order of declaration here.
struct Module {
    std::uint16_t size = 4096;  // DeviceSize field
    std::uint16_t speed = 1333;
    const char* locator = "DIMM0";
    const char* maker = "Acme";
    const char* part = "AB-12";
    const char* serial = "0042";
    std::uint16_t width = 64;
    std::uint32_t extended = 0;  // ExtendedSize, read when size is 0x7FFF
};

class MemorySection : public SectionsTest {
protected:
    // The memory array has to exist for module lines to appear; without it the section prints the
    // system's total. It is added first, so HandleOf(0) in Add refers to it.
    void SetUp() override { table.Add(16, 0x0F).Set8(6, 3).Set32(7, 33554432); }
    void Add(const Module& m) {
        table.Add(17, 0x22)
            .Set16(4, table.HandleOf(0))
            .Set16(0x0A, m.width)
            .Set16(0x0C, m.size)
            .Str(0x10, m.locator)
            .Set16(0x15, m.speed)
            .Str(0x17, m.maker)
            .Str(0x18, m.serial)
            .Str(0x1A, m.part)
            .Set32(0x1C, m.extended);
    }
    // Expects exactly one installed module in the table, since a second would turn the header
    // plural. The min keeps substr from throwing when the output is shorter than the header, so a
    // failure shows as a mismatch.
    std::string Line(const Module& m) {
        Add(m);
        const std::string out = Run(ComposeMemorySection);
        const std::string header = "\r\n\r\nMEMORY MODULE\r\n";
        EXPECT_EQ(out.substr(0, header.size()), header);
        return out.substr(std::min(out.size(), header.size()));
    }
};

TEST_F(MemorySection, ModuleLines) {
    // Up to 240 MB a line holds just the size and the maker with the part, joined without a
    // separator; from 241 MB it has all its parts. Placeholder texts are dropped one by one, yet
    // the separator before maker and part goes only when the case expects it: with both empty, ";
    // ;" remains. A size of 0x7FFF hands over to the extended field, here 32768 MB.
    struct Case {
        const char* name;
        Module m;
        const char* line;
    } cases[] = {
        {"full", {}, "DIMM0: 4096 MB; 1333 MHz; 64 bits; Acme AB-12; s/n 0042.\r\n"},
        {"no_speed", {.speed = 0}, "DIMM0: 4096 MB; 64 bits; Acme AB-12; s/n 0042.\r\n"},
        {"serial_only", {.maker = "", .part = ""}, "DIMM0: 4096 MB; 1333 MHz; 64 bits; ; s/n 0042.\r\n"},
        {"small_module", {.size = 128, .locator = "DIMM1"}, "DIMM1: 128 MBAcme AB-12.\r\n"},
        {"threshold_240", {.size = 240}, "DIMM0: 240 MBAcme AB-12.\r\n"},
        {"threshold_241", {.size = 241}, "DIMM0: 241 MB; 1333 MHz; 64 bits; Acme AB-12; s/n 0042.\r\n"},
        {"part_ampersand", {.part = "&"}, "DIMM0: 4096 MB; 1333 MHz; 64 bits; Acme ; s/n 0042.\r\n"},
        {"part_placeholder", {.part = "PARTNUM0"}, "DIMM0: 4096 MB; 1333 MHz; 64 bits; Acme ; s/n 0042.\r\n"},
        {"serial_placeholder", {.serial = "SerNum01"}, "DIMM0: 4096 MB; 1333 MHz; 64 bits; Acme AB-12.\r\n"},
        {"maker_placeholder", {.maker = "Manufacturer00"}, "DIMM0: 4096 MB; 1333 MHz; 64 bits; AB-12; s/n 0042.\r\n"},
        {"fields_trimmed", {.maker = " Acme ", .part = " AB-12 ", .serial = " 0042 "},
         "DIMM0: 4096 MB; 1333 MHz; 64 bits; Acme AB-12; s/n 0042.\r\n"},
        {"extended_size", {.size = 0x7FFF, .extended = 32768}, "DIMM0: 32768 MB; 1333 MHz; 64 bits; Acme AB-12; s/n 0042.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Modules would pile up from case to case otherwise. The new table has no memory array, so
        // SetUp must run again before Line.
        table = SmbiosTableBuilder();
        SetUp();
        EXPECT_EQ(Line(c.m), c.line);
    }
}

TEST_F(MemorySection, HeaderCountsInstalledModulesOnly) {
    // An empty slot gives no line, yet the singular header is still printed. The table keeps
    // growing through this test: one installed module leaves the header singular, the second makes
    // it plural.
    Add({.size = 0});
    EXPECT_EQ(Run(ComposeMemorySection), "\r\n\r\nMEMORY MODULE\r\n");
    Add({});
    EXPECT_EQ(Run(ComposeMemorySection),
              "\r\n\r\nMEMORY MODULE\r\nDIMM0: 4096 MB; 1333 MHz; 64 bits; Acme AB-12; s/n 0042.\r\n");
    Add({.size = 2048, .locator = "DIMM2"});
    EXPECT_EQ(Run(ComposeMemorySection),
              "\r\n\r\nMEMORY MODULES\r\nDIMM0: 4096 MB; 1333 MHz; 64 bits; Acme AB-12; s/n 0042.\r\n"
              "DIMM2: 2048 MB; 1333 MHz; 64 bits; Acme AB-12; s/n 0042.\r\n");
}

TEST_F(MemorySection, RussianHeaderAndUnits) {
    Add({});
    // Two installed modules give the plural header. The width keeps the English "bits" in the
    // Russian line.
    Add({.speed = 0});
    EXPECT_EQ(Run(ComposeMemorySection, true),
              std::string("\r\n\r\n") + std::string(Cp1251<u8"МОДУЛИ ПАМЯТИ">()) + "\r\n" +
                  std::string(Cp1251<u8"DIMM0: 4096 МБ; 1333 МГц; 64 bits; Acme AB-12; s/n 0042.">()) + "\r\n" +
                  std::string(Cp1251<u8"DIMM0: 4096 МБ; 64 bits; Acme AB-12; s/n 0042.">()) + "\r\n");
}

TEST_F(SectionsTest, WithoutMemoryArrayTheTotalIsPrinted) {
    // A module without a memory array is ignored. This test uses the plain fixture, whose table
    // has no array.
    table.Add(17, 0x22).Set16(0x0C, 4096).Str(0x10, "DIMM0");
    // 8254586880 / 2^20 is 7872.19, cut to 7872, and the added one makes 7873.
    machine.json.memory = snapshot::MemoryRecord{8254586880ull, true};
    EXPECT_EQ(Run(ComposeMemorySection), "\r\n\r\nMEMORY 7873 MB\r\n");
    EXPECT_EQ(Run(ComposeMemorySection, true),
              std::string("\r\n\r\n") + std::string(Cp1251<u8"ПАМЯТЬ 7873 МБ">()) + "\r\n");
}

// The quotient is cut down before one is added, so exactly 4 GB gives 4097 and zero gives 1.
// Without the extended flag just the low 32 bits count: 0x1FFFFFFFF becomes 0xFFFFFFFF, which
// gives 4095 + 1.
TEST(TotalPhysicalMemory, AddsOneMebibyteAlways) {
    struct Case {
        std::uint64_t bytes;
        bool extended;
        std::uint32_t mb;
    } cases[] = {
        {8254586880ull, true, 7873},
        {4ull << 30, true, 4097},
        {8ull << 30, true, 8193},
        {0xFFFFFFFFull, false, 4096},
        {0x1FFFFFFFFull, false, 4096},  // the classic service's total is 32 bits wide
        {0, true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(probes::TotalPhysicalMemoryMB(platform::MemoryStatus{c.bytes, c.extended}), c.mb) << c.bytes;
}

}  // namespace
}  // namespace bw::testing
