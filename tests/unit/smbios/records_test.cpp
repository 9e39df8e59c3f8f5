// Typed records: fields at their offsets, the size accessors, the decoded texts, and fields that
// lie beyond a short structure's formatted area reading as absent.
#include <gtest/gtest.h>

#include "smbios/code_texts.h"
#include "smbios/smbios_reader.h"
#include "unit/smbios/table_builder.h"

namespace bw::smbios {
namespace {

using testing::Fields;
using testing::TableBuilder;

TSmbiosReader ReaderOf(const TableBuilder& t) {
    const auto raw = t.Raw();
    return TSmbiosReader(std::span<const std::uint8_t>(raw));
}

TEST(SmbiosRecords, FieldsAtTheirOffsets) {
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
    EXPECT_EQ(e.ChassisType(), 0x83);
    EXPECT_EQ(e.ChassisTypeText(), "Desktop");  // the lock bit does not change the type
    EXPECT_EQ(e.VersionText(), "Case 2");

    const auto& p = r.ProcessorInfo().at(0);
    EXPECT_EQ(p.SocketDesignationText(), "CPU0");
    EXPECT_EQ(p.SerialNumberText(), "PSN");
    EXPECT_EQ(p.MaxSpeed(), 4200);
    EXPECT_EQ(p.CurrentSpeed(), 3600);
    EXPECT_EQ(p.ProcessorUpgrade(), 21);
    EXPECT_EQ(p.ProcessorUpgradeText(), "Socket LGA775");
    EXPECT_EQ(p.CoreCount(), 8);
    EXPECT_EQ(p.CoreEnabled(), 6);
    EXPECT_EQ(p.ThreadCount(), 16);

    const auto& mc = r.MemoryControllerInfo().at(0);
    EXPECT_EQ(mc.MaximumMemoryModuleSize(), 5);
    EXPECT_EQ(mc.NumberOfAssociatedMemorySlots(), 4);

    const auto& s = r.SystemSlotInfo().at(0);
    EXPECT_EQ(s.SlotDesignationText(), "PCIE1");
    EXPECT_EQ(s.SlotTypeText(), "PCI Express");
    EXPECT_EQ(s.SlotDataBusWidthText(), "16x or x16");
    EXPECT_EQ(s.CurrentUsageText(), "In use");

    const auto& a = r.PhysicalMemoryArrayInfo().at(0);
    EXPECT_EQ(a.MaximumCapacity(), 0x01000000u);
    EXPECT_EQ(a.ErrorCorrectionText(), "Single-bit ECC");

    const auto& d = r.MemoryDeviceInfo().at(0);
    EXPECT_EQ(d.PhysicalMemoryArrayHandle(), 0x10);
    EXPECT_EQ(d.DataWidth(), 64);
    EXPECT_EQ(d.SizeMB(), 8192);
    EXPECT_EQ(d.DeviceLocatorText(), "DIMM A");
    EXPECT_EQ(d.DeviceSpeed(), 2400);
    EXPECT_EQ(d.ManufacturerText(), "Maker");
    EXPECT_EQ(d.SerialNumberText(), "S123");
    EXPECT_EQ(d.PartNumberText(), "PN-1 ");
    EXPECT_EQ(d.PhysicalMemoryArray(), &a);

    const auto& bat = r.BatteryInfo().at(0);
    EXPECT_EQ(bat.ManufactureDateText(), "2011-05-12");
    EXPECT_EQ(bat.DeviceChemistryText(), "Lithium-ion");
}

TEST(SmbiosRecords, MemoryDeviceSizeMB) {
    struct Case {
        std::uint16_t device_size;
        std::uint32_t extended;
        std::int32_t mb;
    };
    const Case cases[] = {
        {0x0000, 0, 0},          {0x2000, 0, 8192},       {0x7FFF, 32768, 32768}, {0x8400, 0, 1},
        {0x8200, 0, 0},          {0xFFFF, 0, 31},         {0x7FFE, 0, 32766},     {0x7FFF, 0x80000400, 1024},
    };
    for (const Case& c : cases) {
        TableBuilder t;
        t.Add(17, 1, Fields(0x22).U16(0x0C, c.device_size).U32(0x1C, c.extended)).End();
        EXPECT_EQ(ReaderOf(t).MemoryDeviceInfo().at(0).SizeMB(), c.mb) << std::hex << c.device_size;
    }
}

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
    TableBuilder t;
    // A type-17 structure of 0x15 bytes ends before the speed, maker, serial and part number.
    t.AddRaw(17, 0x15, 0x11, Fields(0x15).U16(0x0C, 512).U8(0x10, 1), {"DIMM0", "\x01\x02junk", "more"})
        // A type-4 structure of 0x23 bytes has no core counts; the string set would be read there.
        .AddRaw(4, 0x23, 0x04, Fields(0x23).U8(0x04, 1).U16(0x1A, 0x07).U8(0x20, 2), {"SKT", "X"})
        .Add(7, 0x07, Fields(0x13).U16(0x09, 64))
        // A type-4 structure of 0x1A bytes: without cache handles, so without links.
        .AddRaw(4, 0x1A, 0x05, Fields(0x1A).U8(0x19, 4), {"\x07\x00"})
        // A structure cut in the middle of a 16-bit field.
        .AddRaw(22, 0x0A, 0x16, Fields(0x0A).U8(0x09, 5))
        .End();
    const TSmbiosReader r = ReaderOf(t);
    const auto& d = r.MemoryDeviceInfo().at(0);
    EXPECT_EQ(d.SizeMB(), 512);
    EXPECT_EQ(d.DeviceLocatorText(), "DIMM0");
    EXPECT_EQ(d.DeviceSpeed(), 0);
    EXPECT_EQ(d.Manufacturer(), 0);
    EXPECT_EQ(d.ManufacturerText(), "");
    EXPECT_EQ(d.SerialNumberText(), "");
    EXPECT_EQ(d.PartNumberText(), "");
    EXPECT_EQ(d.ExtendedSize(), 0u);

    const auto& p = r.ProcessorInfo().at(0);
    EXPECT_EQ(p.SerialNumberText(), "X");
    EXPECT_EQ(p.CoreCount(), 0);
    EXPECT_EQ(p.CoreEnabled(), 0);
    EXPECT_EQ(p.ThreadCount(), 0);
    EXPECT_EQ(p.L1CacheInfo(), &r.CacheInfo().at(0));

    const auto& old = r.ProcessorInfo().at(1);
    EXPECT_EQ(old.ProcessorUpgradeText(), "ZIF Socket");
    EXPECT_EQ(old.SerialNumberText(), "");
    EXPECT_EQ(old.L1CacheHandle(), 0);
    EXPECT_EQ(old.L1CacheInfo(), nullptr);

    EXPECT_EQ(r.BatteryInfo().at(0).DeviceChemistryText(), "Nickel metal hydride");  // 0x09 is inside
    EXPECT_EQ(r.BatteryInfo().at(0).ManufactureDateText(), "");
}

struct CodeCase {
    std::string_view (*decode)(std::uint8_t);
    std::uint8_t code;
    std::string_view text;
};

TEST(SmbiosCodeTexts, TableOfCases) {
    const CodeCase cases[] = {
        {ChassisTypeName, 0, "Unknown"},           {ChassisTypeName, 1, "Other"},
        {ChassisTypeName, 2, "Unknown"},           {ChassisTypeName, 9, "LapTop"},
        {ChassisTypeName, 16, "Lunc Box"},         {ChassisTypeName, 29, "Blade Enclosure"},
        {ChassisTypeName, 30, "Unknown"},          {ChassisTypeName, 0x89, "Unknown"},
        {ProcessorUpgradeName, 0, "Unknown"},      {ProcessorUpgradeName, 1, "Other"},
        {ProcessorUpgradeName, 14, "Socket A (Socket 462)"},
        {ProcessorUpgradeName, 36, "Socket BGA1155"}, {ProcessorUpgradeName, 42, "Socket FM2"},
        {ProcessorUpgradeName, 43, "Unknown"},     {SlotTypeName, 0x00, "Unknown"},
        {SlotTypeName, 0x01, "Other"},             {SlotTypeName, 0x0E, "PCI  66MHz Capable"},
        {SlotTypeName, 0x13, "AGP 8X"},            {SlotTypeName, 0x14, "Unknown"},
        {SlotTypeName, 0x9F, "Unknown"},           {SlotTypeName, 0xA0, "PC-98/C20"},
        {SlotTypeName, 0xA5, "PCI Express"},       {SlotTypeName, 0xAB, "PCI Express Gen 2"},
        {SlotTypeName, 0xB6, "PCI Express Gen 3 x16"}, {SlotTypeName, 0xB7, "Unknown"},
        {SlotDataBusWidthName, 1, "Other"},        {SlotDataBusWidthName, 2, "Unknown"},
        {SlotDataBusWidthName, 3, "8 bit"},        {SlotDataBusWidthName, 7, "128 bit"},
        {SlotDataBusWidthName, 8, "1x or x1"},     {SlotDataBusWidthName, 14, "32x or x32"},
        {SlotDataBusWidthName, 15, "Unknown"},     {SlotCurrentUsageName, 0, "Unknown"},
        {SlotCurrentUsageName, 3, "Available"},    {SlotCurrentUsageName, 4, "In use"},
        {SlotCurrentUsageName, 5, "Unknown"},      {MemoryErrorCorrectionName, 1, "Other"},
        {MemoryErrorCorrectionName, 2, "Unknown"}, {MemoryErrorCorrectionName, 3, "None"},
        {MemoryErrorCorrectionName, 7, "CRC"},     {MemoryErrorCorrectionName, 8, "Unknown"},
        {BatteryChemistryName, 1, "Other"},        {BatteryChemistryName, 2, "Unknown"},
        {BatteryChemistryName, 5, "Nickel metal hydride"}, {BatteryChemistryName, 8, "Lithium Polymer"},
        {BatteryChemistryName, 9, "Unknown"},      {BatteryChemistryName, 255, "Unknown"},
    };
    for (const CodeCase& c : cases) EXPECT_EQ(c.decode(c.code), c.text) << "code " << int(c.code);
    EXPECT_EQ(CacheErrorCorrectionNames[0], "Filler");
    EXPECT_EQ(CacheErrorCorrectionNames[6], "Multi bit ECC");
    EXPECT_EQ(SystemCacheTypeNames[5], "Unified");
}

TEST(SmbiosCodeTexts, ChassisLockBitIsCleared) {
    for (std::uint8_t code : {0x89, 0x09}) {
        TableBuilder t;
        t.Add(3, 1, Fields(0x0D).U8(0x05, code)).End();
        EXPECT_EQ(ReaderOf(t).EnclosureInfo().at(0).ChassisTypeText(), "LapTop");
    }
}

}  // namespace
}  // namespace bw::smbios
