// The computer line, board line, socket sentence, memory-slot text and capacity lines.
#include <gtest/gtest.h>

#include "report/cp1251_literal.h"
#include "unit/report/section_fixture.h"

namespace bw::testing {
namespace {

using report::detail::Cp1251;

constexpr std::uint8_t kChassisDesktop = 3, kChassisUnknown = 2;

// One row of input and the exact line expected from it. The name becomes part of the test name, so
// it must be unique and hold only letters, digits and underscores.
struct ComputerCase {
    const char* name;
    std::uint8_t chassis;  // 0: no enclosure structure
    const char* enclosure_version;
    const char* product;
    const char* version;
    const char* maker;
    const char* serial;
    const char* line;
};

// A dropped maker keeps its blank, hence two blanks before "Box". Words already shown are cut from
// later fields, but their blanks stay: version "Box 7 Rev2" after model "Box 7" leaves two blanks
// and "Rev2", and the separator makes three. "A B C" cut from itself leaves two blanks, which are
// still printed after the separator; "A B" leaves a single one, and then the separator goes too.
// The serial "None" is compared whole, so "NONE-1" stays.
const ComputerCase kComputerCases[] = {
    {"all_fields", kChassisDesktop, "", "Model 7", "", "Acme Inc.", "X12", "Desktop Acme Inc. Model 7; s/n X12.\r\n"},
    {"unknown_chassis_passes", kChassisUnknown, "", "", "", "Acme", "", "Unknown Acme\r\n"},
    {"no_enclosure", 0, "", "Box", "", "Acme", "", "Acme Box\r\n"},
    {"product_placeholder_and_serial_eria", kChassisDesktop, "", "System Product Name", "", "Acme",
     "System Serial Number", "Desktop Acme\r\n"},
    {"serial_ille", kChassisDesktop, "", "Box", "", "Acme", "To Be Filled By O.E.M.", "Desktop Acme Box\r\n"},
    {"serial_none_by_equality", kChassisDesktop, "", "Box", "", "Acme", "None", "Desktop Acme Box\r\n"},
    {"serial_merely_containing_none", kChassisDesktop, "", "Box", "", "Acme", "NONE-1",
     "Desktop Acme Box; s/n NONE-1.\r\n"},
    {"hp_maker_dropped", kChassisDesktop, "", "hp Compaq 8000", "", "Hewlett-Packard", "",
     "Desktop  hp Compaq 8000\r\n"},
    {"hp_maker_kept_without_hp_model", kChassisDesktop, "", "Compaq 8000", "", "Hewlett-Packard", "",
     "Desktop Hewlett-Packard Compaq 8000\r\n"},
    {"maker_inside_model", kChassisDesktop, "", "Acme Box", "", "acme", "", "Desktop  Acme Box\r\n"},
    {"maker_placeholder", kChassisDesktop, "", "Box", "", "System manufacturer", "", "Desktop  Box\r\n"},
    {"product_word_in_enclosure_version", kChassisDesktop, "Pro", "Acme Pro 5", "", "Zeta", "",
     "Desktop Zeta Pro Acme  5\r\n"},
    {"version_words_in_model", kChassisDesktop, "", "Box 7", "Box 7 Rev2", "Zeta", "", "Desktop Zeta Box 7   Rev2\r\n"},
    {"version_three_words_all_removed", kChassisDesktop, "", "A B C", "A B C", "", "S1",
     "Desktop  A B C   ; s/n S1.\r\n"},
    {"version_two_words_all_removed", kChassisDesktop, "", "A B", "A B", "", "S1", "Desktop  A B; s/n S1.\r\n"},
    {"version_placeholder", kChassisDesktop, "", "Box", "To be filled", "Zeta", "", "Desktop Zeta Box\r\n"},
    {"enclosure_version_placeholder", kChassisDesktop, "N/A", "Box", "", "Zeta", "", "Desktop Zeta Box\r\n"},
};

class ComputerLine : public SectionsTest, public ::testing::WithParamInterface<ComputerCase> {};

TEST_P(ComputerLine, ComposesFilteredFields) {
    const auto& c = GetParam();
    // Offsets 4 to 7 of the type 1 structure hold the string fields in the order maker, product,
    // version, serial, which is not the order of the members in the row.
    table.Add(1, 0x1B).Str(4, c.maker).Str(5, c.product).Str(6, c.version).Str(7, c.serial);
    // Chassis 0 leaves the structure out altogether, so that row also shows the line without a
    // leading chassis word.
    if (c.chassis) table.Add(3, 0x15).Set8(5, c.chassis).Str(6, c.enclosure_version);
    EXPECT_EQ(Run(ComposeComputerAndBoard), c.line);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComputerLine, ::testing::ValuesIn(kComputerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SectionsTest, ComputerLineWithoutAnyStructureIsEmpty) {
    EXPECT_EQ(Run(ComposeComputerAndBoard), "\r\n");
    // A missing SMBIOS reader must give the same bare line break as an empty table.
    with_reader = false;
    EXPECT_EQ(Run(ComposeComputerAndBoard), "\r\n");
}

TEST_F(SectionsTest, ChassisLockBitIsIgnored) {
    // The stored byte is 0x83; without the top bit it is 3 and gives "Desktop". The blank after
    // the word stays although no field follows.
    table.Add(3, 0x15).Set8(5, 0x80 | kChassisDesktop);
    EXPECT_EQ(Run(ComposeComputerAndBoard), "Desktop \r\n");
}

struct BoardCase {
    const char* name;
    const char *maker, *product, *version, *serial;
    const char* line;
};

// An empty version and a placeholder differ: the empty one still gets its separator, as in "X1 ;",
// while "None" is removed together with it, as in "X1.". If the product contains the maker in any
// case, the maker is dropped and the product is printed in lower case, so "ACME X1" becomes "acme
// x1".
const BoardCase kBoardCases[] = {
    {"maker_inside_product_lower_case", "Acme", "ACME X1", "1.0", "B1", "Base Board: acme x1 1.0; s/n B1.\r\n"},
    {"empty_version_leaves_a_blank", "Acme", "X1", "", "B1", "Base Board: Acme X1 ; s/n B1.\r\n"},
    {"placeholders_dropped", "Acme", "X1", "None", "N/A", "Base Board: Acme X1.\r\n"},
    {"product_not_available", "Acme", "Not Available", "1.0", "Base Board Serial Number", "Base Board: Acme 1.0.\r\n"},
    {"maker_as_delivered", " Acme ", "X1", "Rev A", "", "Base Board:  Acme  X1 Rev A.\r\n"},
};

class BoardLine : public SectionsTest, public ::testing::WithParamInterface<BoardCase> {};

// The board line comes out with the socket sentence, so a processor structure is present.
TEST_P(BoardLine, ComposesFilteredFields) {
    const auto& c = GetParam();
    table.Add(2, 0x0F).Str(4, c.maker).Str(5, c.product).Str(6, c.version).Str(7, c.serial);
    // Only the speed is filled in. Without a designation or an upgrade code the socket text is
    // empty, which leaves the two blanks before "land" in the expected sentence.
    table.Add(4, 0x2A).Set16(0x14, 3000);
    const std::string out = Run(ComposeComputerAndBoard);
    EXPECT_EQ(out, std::string("\r\n") + c.line + "This computer supports  land area CPUs up to 3000 MHz.\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardLine, ::testing::ValuesIn(kBoardCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SocketCase {
    const char* name;
    const char* designation;
    std::uint8_t upgrade;
    const char* socket;
};

// Upgrade codes 3 to 42 have a name; 1 and 43 give none. A designation that contains "CPU", is a
// placeholder or equals the upgrade name gives way to that name. One with "cket" or "one" in it,
// in any case, stands alone, so "ZONE 7" with code 36 stays "ZONE 7". Otherwise both are joined:
// "U3E1" with code 21 becomes "U3E1: Socket LGA775".
const SocketCase kSocketCases[] = {
    {"designation_with_cpu_gives_upgrade", "CPU 1", 21, "Socket LGA775"},
    {"designation_and_upgrade", "U3E1", 21, "U3E1: Socket LGA775"},
    {"upgrade_out_of_range", "SOCKET 0", 1, "SOCKET 0"},
    {"upgrade_above_range", "J1", 43, "J1"},
    {"designation_not_available", "N/A", 21, "Socket LGA775"},
    {"designation_equals_upgrade", "Socket LGA775", 21, "Socket LGA775"},
    {"empty_designation", "", 36, "Socket BGA1155"},
    {"designation_with_cket", "Socket 1155", 36, "Socket 1155"},
    {"designation_with_one", "ZONE 7", 36, "ZONE 7"},
    {"upgrade_range_low_end", "P0", 3, "P0: Daughter Board"},
    {"upgrade_range_high_end", "P0", 42, "P0: Socket FM2"},
    {"nothing", "", 0, ""},
};

class SocketSentence : public SectionsTest, public ::testing::WithParamInterface<SocketCase> {};

TEST_P(SocketSentence, PicksTheSocketText) {
    const auto& c = GetParam();
    // The designation is the string at offset 4, the top speed the word at 0x14 and the upgrade
    // code the byte at 0x19.
    table.Add(4, 0x2A).Str(4, c.designation).Set16(0x14, 3800).Set8(0x19, c.upgrade);
    EXPECT_EQ(Run(ComposeComputerAndBoard),
              std::string("\r\nThis computer supports ") + c.socket + " land area CPUs up to 3800 MHz.\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, SocketSentence, ::testing::ValuesIn(kSocketCases),
                         [](const auto& info) { return std::string(info.param.name); });

class BoardBlock : public SectionsTest {
protected:
    // Adds three structures: board, processor and memory controller. AddMemory counts on exactly
    // these being in the table, and the capacity test calls this again after emptying it.
    void SetUp() override {
        table.Add(2, 0x0F).Str(4, "Acme").Str(5, "X1").Str(6, "1.0");
        table.Add(4, 0x2A).Str(4, "CPU 1").Set16(0x14, 3800).Set8(0x19, 21);
        // The byte at offset 8 is a power of two in megabytes, so 13 gives modules of up to 8192
        // MB; the byte at 0x0E is the number of slots.
        table.Add(5, 0x0F).Set8(0x08, 13).Set8(0x0E, 4);
    }
    void AddMemory(std::uint32_t capacity_kb, std::uint8_t ecc, bool link = true) {
        table.Add(16, 0x0F).Set8(6, ecc).Set32(7, capacity_kb);
        // Structures are counted from 0, so index 3 is the array just added after the three from
        // SetUp. A second AddMemory in one table would link its module to the first array.
        const auto array_handle = table.HandleOf(3);
        // The word at offset 4 names the array the module belongs to; without a link it is 0.
        table.Add(17, 0x22).Set16(4, link ? array_handle : 0).Set16(0x0C, 1024);
    }
};

TEST_F(BoardBlock, EnglishWithCapacityAndErrorCorrection) {
    // The capacity is in kilobytes: 33554432 / 1048576 = 32 GB. Error correction code 3 reads
    // "None".
    AddMemory(33554432, 3);
    EXPECT_EQ(Run(ComposeComputerAndBoard),
              "\r\nBase Board: Acme X1 1.0.\r\n"
              "This computer supports Socket LGA775 land area CPUs up to 3800 MHz.\r\n"
              "Number of memory slots: 4; maximum size of a module: 8192 MB.\r\n"
              "Maximum system memory capacity 32 GB.\r\n"
              "Memory error correction: None.\r\n");
}

TEST_F(BoardBlock, RussianOrdersSpeedBeforeSocketAndSaysNone) {
    // One kilobyte short of a gigabyte stays in megabytes, rounded down: 1048575 / 1024 gives
    // 1023.
    AddMemory(1048575, 3);
    const std::string expected = std::string("\r\n") + std::string(Cp1251<u8"Системная плата: ">()) +
                                 "Acme X1 1.0.\r\n" +
                                 std::string(Cp1251<u8"Поддерживаются ЦП до частоты 3800 МГц с контактами ">()) +
                                 "Socket LGA775.\r\n" + std::string(Cp1251<u8"Мест под модули памяти: ">()) + "4; " +
                                 std::string(Cp1251<u8"макс. ёмкость модуля: 8192 МБ.">()) + "\r\n" +
                                 std::string(Cp1251<u8"Максимальный объём системной памяти 1023 МБ.">()) + "\r\n" +
                                 std::string(Cp1251<u8"Коррекция ошибок памяти: нет.">()) + "\r\n";
    EXPECT_EQ(Run(ComposeComputerAndBoard, true), expected);
}

TEST_F(BoardBlock, CapacityUnitsAndModuleSizeExponent) {
    struct Case {
        std::uint32_t kb;
        const char* text;
    } cases[] = {{1048575, "1023 MB"}, {1048576, "1 GB"}, {0xFFFFFFFF, "4095 GB"}};
    for (const auto& c : cases) {
        table = SmbiosTableBuilder();
        // The table must be refilled before AddMemory, or its fixed index would not point at the
        // new array.
        SetUp();
        AddMemory(c.kb, 5);
        const std::string out = Run(ComposeComputerAndBoard);
        EXPECT_NE(out.find(std::string("Maximum system memory capacity ") + c.text + ".\r\nMemory error correction: Single-bit ECC.\r\n"),
                  std::string::npos)
            << out;
    }
    table = SmbiosTableBuilder();
    // The slot text comes out only when a processor structure exists, so an empty one is added
    // here.
    table.Add(4, 0x2A);
    // 33 modulo 32 is 1, and two to the power of 1 gives 2 MB.
    table.Add(5, 0x0F).Set8(0x08, 33).Set8(0x0E, 2);  // the exponent is taken modulo 32
    EXPECT_NE(Run(ComposeComputerAndBoard).find("maximum size of a module: 2 MB."), std::string::npos);
}

TEST_F(BoardBlock, CapacityLinesNeedALinkedArray) {
    // The array with its capacity is in the table, but no module points to it, so it is not used.
    AddMemory(33554432, 3, /*link=*/false);
    EXPECT_EQ(Run(ComposeComputerAndBoard).find("Maximum"), std::string::npos);
}

TEST_F(SectionsTest, WithoutProcessorOnlyTheComputerLineComesOut) {
    table.Add(2, 0x0F).Str(4, "Acme").Str(5, "X1");
    table.Add(5, 0x0F).Set8(0x08, 13).Set8(0x0E, 4);
    table.Add(16, 0x0F).Set8(6, 3).Set32(7, 33554432);
    // The memory is correctly linked, the array being the third structure at index 2, so the
    // missing processor alone keeps the board, slot and capacity lines out.
    table.Add(17, 0x22).Set16(4, table.HandleOf(2)).Set16(0x0C, 1024);
    EXPECT_EQ(Run(ComposeComputerAndBoard), "\r\n");
}

// The board and slot lines each depend on their own structure, while the sentence needs only the
// processor. "CPU0" contains "CPU", so the upgrade name is shown instead.
TEST_F(SectionsTest, WithoutBoardAndControllerTheSentenceStandsAlone) {
    table.Add(4, 0x2A).Str(4, "CPU0").Set16(0x14, 2000).Set8(0x19, 21);
    EXPECT_EQ(Run(ComposeComputerAndBoard),
              "\r\nThis computer supports Socket LGA775 land area CPUs up to 2000 MHz.\r\n");
}

}  // namespace
}  // namespace bw::testing
