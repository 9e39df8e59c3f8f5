// Typed records: fields at their offsets, the size accessors, the decoded texts, and fields that
// lie beyond a short structure's formatted area reading as absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "smbios/code_texts.h"
#include "smbios/smbios_reader.h"
#include "unit/support/smbios_builder.h"

namespace bw::smbios {
namespace {

using testing::Fields;
using testing::TableBuilder;

// The raw bytes are a local that ends with this function, so the reader handed back must not need
// them afterwards.
TSmbiosReader ReaderOf(const TableBuilder& t) {
    const auto raw = t.Raw();
    return TSmbiosReader(std::span<const std::uint8_t>(raw));
}

TEST(SmbiosRecords, FieldsAtTheirOffsets) {
    // Each structure takes its own type number as its handle, so the memory array of type 16 has
    // handle 0x10, and the memory device names it at offset 0x04. Text fields hold the number of a
    // string, counted from 1: the board's 2 at 0x05 selects "B1".
    TableBuilder t;
    t.Add(2, 0x02, Fields(0x0F).U8(0x04, 1).U8(0x05, 2).U8(0x06, 3).U8(0x07, 4), {"Board Co", "B1", "1.0", "SN1"})
        .Add(3, 0x03, Fields(0x15).U8(0x05, 0x83).U8(0x06, 1), {"Case 2"})
        .Add(4, 0x04,
             Fields(0x30).U8(0x04, 1).U16(0x14, 4200).U16(0x16, 3600).U8(0x19, 21).U8(0x20, 2).U8(0x23, 8).U8(0x24, 6).U8(0x25, 16),
             {"CPU0", "PSN"})
        .Add(5, 0x05, Fields(0x0F).U8(0x08, 5).U8(0x0E, 4))
        .Add(9, 0x09, Fields(0x11).U8(0x04, 1).U8(0x05, 0xA5).U8(0x06, 13).U8(0x07, 4), {"PCIE1"})
        .Add(16, 0x10, Fields(0x0F).U8(0x06, 5).U32(0x07, 0x01000000))
        .Add(17, 0x11,
             Fields(0x22).U16(0x04, 0x10).U16(0x0A, 64).U16(0x0C, 0x2000).U8(0x10, 1).U16(0x15, 2400).U8(0x17, 2)
                 .U8(0x18, 3).U8(0x1A, 4),
             {"DIMM A", "Maker", "S123", "PN-1 "})
        .Add(22, 0x16, Fields(0x1A).U8(0x06, 1).U8(0x09, 6), {"2011-05-12"})
        .End();
    const TSmbiosReader r = ReaderOf(t);

    const auto& b = r.BaseBoardInfo().at(0);
    EXPECT_EQ(b.ManufacturerText(), "Board Co");
    EXPECT_EQ(b.ProductText(), "B1");
    EXPECT_EQ(b.VersionText(), "1.0");
    EXPECT_EQ(b.SerialNumberText(), "SN1");

    const auto& e = r.EnclosureInfo().at(0);
    // The raw accessor returns the byte whole, top bit included. The text is looked up from 0x83 &
    // 0x7F = 3.
    EXPECT_EQ(e.ChassisType(), 0x83);
    EXPECT_EQ(e.ChassisTypeText(), "Desktop");  // the lock bit does not change the type
    EXPECT_EQ(e.VersionText(), "Case 2");

    const auto& p = r.ProcessorInfo().at(0);
    EXPECT_EQ(p.SocketDesignationText(), "CPU0");
    EXPECT_EQ(p.SerialNumberText(), "PSN");
    // The maximum speed is read at 0x14 and the current one at 0x16; distinct values show if the
    // two offsets are swapped.
    EXPECT_EQ(p.MaxSpeed(), 4200);
    EXPECT_EQ(p.CurrentSpeed(), 3600);
    EXPECT_EQ(p.ProcessorUpgrade(), 21);
    EXPECT_EQ(p.ProcessorUpgradeText(), "Socket LGA775");
    EXPECT_EQ(p.CoreCount(), 8);
    EXPECT_EQ(p.CoreEnabled(), 6);
    EXPECT_EQ(p.ThreadCount(), 16);

    const auto& mc = r.MemoryControllerInfo().at(0);
    // This is the stored byte, not a size in megabytes; SMBIOS defines it as a power of two.
    EXPECT_EQ(mc.MaximumMemoryModuleSize(), 5);
    EXPECT_EQ(mc.NumberOfAssociatedMemorySlots(), 4);

    const auto& s = r.SystemSlotInfo().at(0);
    EXPECT_EQ(s.SlotDesignationText(), "PCIE1");
    EXPECT_EQ(s.SlotTypeText(), "PCI Express");
    // The width byte is a code and not a number of lanes: 13 stands for x16.
    EXPECT_EQ(s.SlotDataBusWidthText(), "16x or x16");
    EXPECT_EQ(s.CurrentUsageText(), "In use");

    const auto& a = r.PhysicalMemoryArrayInfo().at(0);
    // SMBIOS counts this field in kilobytes, so 0x01000000 is 16 GB.
    EXPECT_EQ(a.MaximumCapacity(), 0x01000000u);
    EXPECT_EQ(a.ErrorCorrectionText(), "Single-bit ECC");

    const auto& d = r.MemoryDeviceInfo().at(0);
    EXPECT_EQ(d.PhysicalMemoryArrayHandle(), 0x10);
    EXPECT_EQ(d.DataWidth(), 64);
    // 0x2000 has its top bit clear, so it is already in megabytes: 8192.
    EXPECT_EQ(d.SizeMB(), 8192);
    EXPECT_EQ(d.DeviceLocatorText(), "DIMM A");
    EXPECT_EQ(d.DeviceSpeed(), 2400);
    EXPECT_EQ(d.ManufacturerText(), "Maker");
    EXPECT_EQ(d.SerialNumberText(), "S123");
    // The trailing space is kept; the reader passes string bytes on without trimming.
    EXPECT_EQ(d.PartNumberText(), "PN-1 ");
    // Addresses are compared, not contents: the link must lead to the very element that
    // PhysicalMemoryArrayInfo lists. That works only if the accessor returns a reference into the
    // reader and not a copy.
    EXPECT_EQ(d.PhysicalMemoryArray(), &a);

    const auto& bat = r.BatteryInfo().at(0);
    EXPECT_EQ(bat.ManufactureDateText(), "2011-05-12");
    EXPECT_EQ(bat.DeviceChemistryText(), "Lithium-ion");
}

// The 16-bit size has two units and one escape value. With the top bit clear it is in megabytes,
// with the bit set in kilobytes, and 0x7FFF sends the reader to the 32-bit extended size at 0x1C.
TEST(SmbiosRecords, MemoryDeviceSizeMB) {
    struct Case {
        std::uint16_t device_size;
        std::uint32_t extended;
        std::int32_t mb;
    };
    // 0x8400 is 0x400 = 1024 KB, so 1 MB. Division rounds down: 0x8200 is 512 KB and gives 0, and
    // 0xFFFF is 32767 KB and gives 31. 0x7FFE is the largest plain value, one below the escape. In
    // the extended size the top bit is dropped, so 0x80000400 gives 0x400 = 1024.
    const Case cases[] = {
        {0x0000, 0, 0},          {0x2000, 0, 8192},       {0x7FFF, 32768, 32768}, {0x8400, 0, 1},
        {0x8200, 0, 0},          {0xFFFF, 0, 31},         {0x7FFE, 0, 32766},     {0x7FFF, 0x80000400, 1024},
    };
    for (const Case& c : cases) {
        TableBuilder t;
        t.Add(17, 1, Fields(0x22).U16(0x0C, c.device_size).U32(0x1C, c.extended)).End();
        // The temporary reader lives until the end of the full expression, long enough for the
        // size to be read through it. The size word is printed in hex to match the case table.
        EXPECT_EQ(ReaderOf(t).MemoryDeviceInfo().at(0).SizeMB(), c.mb) << std::hex << c.device_size;
    }
}

// The top bit selects the unit, 1 KB when clear and 64 KB when set, and the low 15 bits are the
// count. So 0x0100 is 256 KB, while 0x8010 is 16 * 64 = 1024 KB and 0x8100 is 256 * 64 = 16384 KB.
// The last two cases hold the largest count in each unit.
TEST(SmbiosRecords, CacheInstalledSizeKB) {
    const std::pair<std::uint16_t, std::int64_t> cases[] = {
        {0x0000, 0}, {0x0100, 256}, {0x8010, 1024}, {0x8100, 16384}, {0xFFFF, 0x7FFF * 64LL}, {0x7FFF, 0x7FFF}};
    for (const auto& [installed, kb] : cases) {
        TableBuilder t;
        t.Add(7, 1, Fields(0x13).U16(0x09, installed)).End();
        EXPECT_EQ(ReaderOf(t).CacheInfo().at(0).InstalledSizeKB(), kb) << std::hex << installed;
    }
}

// Old tables: a field beyond the header's length is not there, whatever bytes follow.
TEST(SmbiosRecords, FieldsBeyondTheFormattedAreaReadAsAbsent) {
    // AddRaw takes the length after the type, then the handle. The string set starts right where
    // the formatted area ends, so reading a field past that end would pick up text and not zeros.
    // The strings below are chosen so that such a read gives a visible wrong value.
    TableBuilder t;
    // A type-17 structure of 0x15 bytes ends before the speed, maker, serial and part number.
    t.AddRaw(17, 0x15, 0x11, Fields(0x15).U16(0x0C, 512).U8(0x10, 1), {"DIMM0", "\x01\x02junk", "more"})
        // A type-4 structure of 0x23 bytes has no core counts; the string set would be read there.
        .AddRaw(4, 0x23, 0x04, Fields(0x23).U8(0x04, 1).U16(0x1A, 0x07).U8(0x20, 2), {"SKT", "X"})
        .Add(7, 0x07, Fields(0x13).U16(0x09, 64))
        // A type-4 structure of 0x1A bytes: without cache handles, so without links. Its string
        // "\x07" and the terminating NUL stand where a longer one's level-1 cache handle would, 0x0007.
        .AddRaw(4, 0x1A, 0x05, Fields(0x1A).U8(0x19, 4), {"\x07"})
        // A structure cut in the middle of a 16-bit field.
        .AddRaw(22, 0x0A, 0x16, Fields(0x0A).U8(0x09, 5))
        .End();
    const TSmbiosReader r = ReaderOf(t);
    const auto& d = r.MemoryDeviceInfo().at(0);
    // The size at 0x0C and the locator at 0x10 lie inside the 0x15 bytes and still read normally;
    // being short does not void the whole structure.
    EXPECT_EQ(d.SizeMB(), 512);
    EXPECT_EQ(d.DeviceLocatorText(), "DIMM0");
    // The speed would begin at 0x15, exactly the first byte past the end. Read from there, the
    // letters "DI" would make 0x4944, or 18756.
    EXPECT_EQ(d.DeviceSpeed(), 0);
    // The maker's string number at 0x17 would be the letter M, 77. Absent gives 0, which names no
    // string, so the text below is empty.
    EXPECT_EQ(d.Manufacturer(), 0);
    EXPECT_EQ(d.ManufacturerText(), "");
    EXPECT_EQ(d.SerialNumberText(), "");
    EXPECT_EQ(d.PartNumberText(), "");
    // Offset 0x1C falls into the second string, whose bytes from \x02 on would pass for a huge
    // size.
    EXPECT_EQ(d.ExtendedSize(), 0u);

    const auto& p = r.ProcessorInfo().at(0);
    // The serial number at 0x20 is inside the 0x23 bytes, so its string number 2 still finds "X".
    EXPECT_EQ(p.SerialNumberText(), "X");
    // The three counts would stand at 0x23, 0x24 and 0x25, where the letters S, K and T would read
    // as 83, 75 and 84.
    EXPECT_EQ(p.CoreCount(), 0);
    EXPECT_EQ(p.CoreEnabled(), 0);
    EXPECT_EQ(p.ThreadCount(), 0);
    // The cache comes after this processor in the table, so the link from handle 0x07 must not
    // depend on the cache having been met first.
    EXPECT_EQ(p.L1CacheInfo(), &r.CacheInfo().at(0));

    const auto& old = r.ProcessorInfo().at(1);
    // The upgrade code sits at 0x19, the last byte of this 0x1A-byte structure, so the bound must
    // still admit it.
    EXPECT_EQ(old.ProcessorUpgradeText(), "ZIF Socket");
    EXPECT_EQ(old.SerialNumberText(), "");
    EXPECT_EQ(old.L1CacheHandle(), 0);
    // Null means no cache is linked. A cache with handle 0x0007 does exist in this table, so a
    // stray read of the string bytes would find a real target and not fail by itself.
    EXPECT_EQ(old.L1CacheInfo(), nullptr);

    EXPECT_EQ(r.BatteryInfo().at(0).DeviceChemistryText(), "Nickel metal hydride");  // 0x09 is inside
    // The date differs from the absent fields above: its byte at 0x06 is inside the area but holds
    // 0, the string number for no string.
    EXPECT_EQ(r.BatteryInfo().at(0).ManufactureDateText(), "");
}

// One expected pair for a decoder; the tables of these rows may leave gaps between codes.
struct CodeText {
    std::uint8_t code;
    std::string_view text;
};

// Every row of each enumeration table; every code a table does not list must read "Unknown".
const CodeText kChassisTypes[] = {
    {.code = 1, .text = "Other"}, {.code = 2, .text = "Unknown"}, {.code = 3, .text = "Desktop"},
    {.code = 4, .text = "Low Profile Desktop"}, {.code = 5, .text = "Pizza Box"}, {.code = 6, .text = "Mini Tower"},
    {.code = 7, .text = "Tower"}, {.code = 8, .text = "Portable"}, {.code = 9, .text = "LapTop"},
    {.code = 10, .text = "Notebook"}, {.code = 11, .text = "Hand Held"}, {.code = 12, .text = "Docking Station"},
    {.code = 13, .text = "All in One"}, {.code = 14, .text = "Sub Notebook"}, {.code = 15, .text = "Space-saving"},
    {.code = 16, .text = "Lunc Box"}, {.code = 17, .text = "Main Server Chassis"},
    {.code = 18, .text = "Expansion Chassis"}, {.code = 19, .text = "SubChassis"},
    {.code = 20, .text = "Bus Expansion Chassis"}, {.code = 21, .text = "Peripheral Chassis"},
    {.code = 22, .text = "RAID Chassis"}, {.code = 23, .text = "Rack Mount Chassis"},
    {.code = 24, .text = "Sealed-case PC"}, {.code = 25, .text = "Multi-system chassis"},
    {.code = 26, .text = "Compact PCI"}, {.code = 27, .text = "Advanced TCA"}, {.code = 28, .text = "Blade"},
    {.code = 29, .text = "Blade Enclosure"},
};
// The rows run without gaps from 1 to 42, so 0 and everything from 43 up must give the default
// text.
const CodeText kProcessorUpgrades[] = {
    {.code = 1, .text = "Other"}, {.code = 2, .text = "Unknown"}, {.code = 3, .text = "Daughter Board"},
    {.code = 4, .text = "ZIF Socket"}, {.code = 5, .text = "Replaceable Piggy Back"}, {.code = 6, .text = "None"},
    {.code = 7, .text = "LIF Socket"}, {.code = 8, .text = "Slot 1"}, {.code = 9, .text = "Slot 2"},
    {.code = 10, .text = "370-pin socket"}, {.code = 11, .text = "Slot A"}, {.code = 12, .text = "Slot M"},
    {.code = 13, .text = "Socket 423"}, {.code = 14, .text = "Socket A (Socket 462)"},
    {.code = 15, .text = "Socket 478"}, {.code = 16, .text = "Socket 754"}, {.code = 17, .text = "Socket 940"},
    {.code = 18, .text = "Socket 939"}, {.code = 19, .text = "Socket mPGA604"}, {.code = 20, .text = "Socket LGA771"},
    {.code = 21, .text = "Socket LGA775"}, {.code = 22, .text = "Socket S1"}, {.code = 23, .text = "Socket AM2"},
    {.code = 24, .text = "Socket F (1207)"}, {.code = 25, .text = "Socket LGA1366"},
    {.code = 26, .text = "Socket G34"}, {.code = 27, .text = "Socket AM3"}, {.code = 28, .text = "Socket C32"},
    {.code = 29, .text = "Socket LGA1156"}, {.code = 30, .text = "Socket LGA1567"},
    {.code = 31, .text = "Socket PGA988A"}, {.code = 32, .text = "Socket BGA1288"},
    {.code = 33, .text = "Socket rPGA988B"}, {.code = 34, .text = "Socket BGA1023"},
    {.code = 35, .text = "Socket BGA1224"}, {.code = 36, .text = "Socket BGA1155"},
    {.code = 37, .text = "Socket LGA1356"}, {.code = 38, .text = "Socket LGA2011"},
    {.code = 39, .text = "Socket FS1"}, {.code = 40, .text = "Socket FS2"}, {.code = 41, .text = "Socket FM1"},
    {.code = 42, .text = "Socket FM2"},
};
// The codes form two blocks, 0x01 to 0x13 and 0xA0 to 0xB6; the wide gap between them must decode
// as unknown. The two spaces in "PCI  66MHz Capable" are part of the expected text.
const CodeText kSlotTypes[] = {
    {.code = 0x01, .text = "Other"}, {.code = 0x02, .text = "Unknown"}, {.code = 0x03, .text = "ISA"},
    {.code = 0x04, .text = "MCA"}, {.code = 0x05, .text = "EISA"}, {.code = 0x06, .text = "PCI"},
    {.code = 0x07, .text = "PC Card (PCMCIA)"}, {.code = 0x08, .text = "VL-VESA"},
    {.code = 0x09, .text = "Proprietary"}, {.code = 0x0A, .text = "Processor Card Slot"},
    {.code = 0x0B, .text = "Proprietary Memory Card Slot"}, {.code = 0x0C, .text = "I/O Riser Card Slot"},
    {.code = 0x0D, .text = "NuBus"}, {.code = 0x0E, .text = "PCI  66MHz Capable"}, {.code = 0x0F, .text = "AGP"},
    {.code = 0x10, .text = "AGP 2X"}, {.code = 0x11, .text = "AGP 4X"}, {.code = 0x12, .text = "PCI-X"},
    {.code = 0x13, .text = "AGP 8X"}, {.code = 0xA0, .text = "PC-98/C20"}, {.code = 0xA1, .text = "PC-98/C24"},
    {.code = 0xA2, .text = "PC-98/E"}, {.code = 0xA3, .text = "PC-98/Local Bus"},
    {.code = 0xA4, .text = "PC-98/Card"}, {.code = 0xA5, .text = "PCI Express"},
    {.code = 0xA6, .text = "PCI Express x1"}, {.code = 0xA7, .text = "PCI Express x2"},
    {.code = 0xA8, .text = "PCI Express x4"}, {.code = 0xA9, .text = "PCI Express x8"},
    {.code = 0xAA, .text = "PCI Express x16"}, {.code = 0xAB, .text = "PCI Express Gen 2"},
    {.code = 0xAC, .text = "PCI Express Gen 2 x1"}, {.code = 0xAD, .text = "PCI Express Gen 2 x2"},
    {.code = 0xAE, .text = "PCI Express Gen 2 x4"}, {.code = 0xAF, .text = "PCI Express Gen 2 x8"},
    {.code = 0xB0, .text = "PCI Express Gen 2 x16"}, {.code = 0xB1, .text = "PCI Express Gen 3"},
    {.code = 0xB2, .text = "PCI Express Gen 3 x1"}, {.code = 0xB3, .text = "PCI Express Gen 3 x2"},
    {.code = 0xB4, .text = "PCI Express Gen 3 x4"}, {.code = 0xB5, .text = "PCI Express Gen 3 x8"},
    {.code = 0xB6, .text = "PCI Express Gen 3 x16"},
};
// Code 2 has no row because its expected text is the default anyway. A table that does list it as
// "Unknown", such as the slot usages, is checked in the same way.
const CodeText kSlotBusWidths[] = {
    {.code = 1, .text = "Other"}, {.code = 3, .text = "8 bit"}, {.code = 4, .text = "16 bit"},
    {.code = 5, .text = "32 bit"}, {.code = 6, .text = "64 bit"}, {.code = 7, .text = "128 bit"},
    {.code = 8, .text = "1x or x1"}, {.code = 9, .text = "2x or x2"}, {.code = 10, .text = "4x or x4"},
    {.code = 11, .text = "8x or x8"}, {.code = 12, .text = "12x or x12"}, {.code = 13, .text = "16x or x16"},
    {.code = 14, .text = "32x or x32"},
};
const CodeText kSlotUsages[] = {
    {.code = 1, .text = "Other"}, {.code = 2, .text = "Unknown"}, {.code = 3, .text = "Available"},
    {.code = 4, .text = "In use"},
};
// Here too code 2 is covered by the default. The texts use hyphens, as in "Single-bit ECC", unlike
// the cache table checked further down.
const CodeText kErrorCorrections[] = {
    {.code = 1, .text = "Other"}, {.code = 3, .text = "None"}, {.code = 4, .text = "Parity"},
    {.code = 5, .text = "Single-bit ECC"}, {.code = 6, .text = "Multi-bit ECC"}, {.code = 7, .text = "CRC"},
};
const CodeText kBatteryChemistries[] = {
    {.code = 1, .text = "Other"}, {.code = 3, .text = "Lead Acid"}, {.code = 4, .text = "Nickel Cadmium"},
    {.code = 5, .text = "Nickel metal hydride"}, {.code = 6, .text = "Lithium-ion"}, {.code = 7, .text = "Zinc air"},
    {.code = 8, .text = "Lithium Polymer"},
};

// Pairs a decoder with its expected rows so that one loop can test them all. The span holds no
// copy, and its length is set at run time, so arrays of different sizes fit the same field.
struct CodeTable {
    const char* name;
    std::string_view (*decode)(std::uint8_t);
    std::span<const CodeText> rows;
};

// Tries each decoder on all 256 byte values, not only on the listed ones, so an extra or shifted
// entry in a decoder fails as surely as a missing one.
TEST(SmbiosCodeTexts, EveryRowAndUnknownElsewhere) {
    const CodeTable tables[] = {
        {.name = "chassis", .decode = ChassisTypeName, .rows = kChassisTypes},
        {.name = "processor upgrade", .decode = ProcessorUpgradeName, .rows = kProcessorUpgrades},
        {.name = "slot type", .decode = SlotTypeName, .rows = kSlotTypes},
        {.name = "slot bus width", .decode = SlotDataBusWidthName, .rows = kSlotBusWidths},
        {.name = "slot usage", .decode = SlotCurrentUsageName, .rows = kSlotUsages},
        {.name = "error correction", .decode = MemoryErrorCorrectionName, .rows = kErrorCorrections},
        {.name = "battery chemistry", .decode = BatteryChemistryName, .rows = kBatteryChemistries},
    };
    for (const CodeTable& table : tables) {
        std::array<std::string_view, 256> expected;
        // Filling first and then overlaying the rows leaves the default at each code without a
        // row. The array has one slot per byte value, so row.code cannot index past it.
        expected.fill("Unknown");
        for (const CodeText& row : table.rows) expected[row.code] = row.text;
        // The counter is wider than a byte on purpose: a std::uint8_t would wrap from 255 to 0 and
        // the loop would not end.
        for (unsigned code = 0; code < 256; ++code)
            EXPECT_EQ(table.decode(static_cast<std::uint8_t>(code)), expected[code]) << table.name << " code " << code;
    }
}

// These two tables are compared as sequences and not through a decoder. "Filler" takes index 0, so
// a code can serve directly as the index: cache type 3 is "Instruction". Comparing whole ranges
// also fails on a missing or additional entry.
TEST(SmbiosCodeTexts, CacheStructureTables) {
    const std::string_view error_correction[] = {"Filler", "Other", "Unknown", "None", "Parity", "Single bit ECC",
                                                 "Multi bit ECC"};
    const std::string_view cache_type[] = {"Filler", "Other", "Unknown", "Instruction", "Data", "Unified"};
    EXPECT_TRUE(std::ranges::equal(CacheErrorCorrectionNames, error_correction));
    EXPECT_TRUE(std::ranges::equal(SystemCacheTypeNames, cache_type));
}

TEST(SmbiosCodeTexts, ChassisLockBitIsCleared) {
    // Both codes mean 9 once the top bit is dropped: 0x89 & 0x7F = 0x09. The second case shows
    // that a byte without the bit is left as it is.
    for (std::uint8_t code : {0x89, 0x09}) {
        TableBuilder t;
        t.Add(3, 1, Fields(0x0D).U8(0x05, code)).End();
        EXPECT_EQ(ReaderOf(t).EnclosureInfo().at(0).ChassisTypeText(), "LapTop");
    }
}

}  // namespace
}  // namespace bw::smbios
