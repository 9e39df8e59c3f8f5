/*
 * Renders DMI text files into a raw SMBIOS block, then reads the block back with TSmbiosReader, so
 * writer and reader are checked against each other. Build serves a map as the files of the DMI
 * folder, and RawBlockFromDmiIdentity asks it for each by name. The tests then look up structures
 * by position in TableEntries and fields by their offset within a structure, and so depend on the
 * order in which the structures are written.
 */
#include "platform/dmi_identity.h"

#include <gtest/gtest.h>

#include <map>

#include "smbios/smbios_reader.h"

namespace bw::platform {
namespace {

using Files = std::map<std::string, std::string, std::less<>>;

// A name not in the map comes back as nullopt, like a file that cannot be opened; a name mapped to
// "" is a file that exists but is empty.
std::optional<std::vector<std::uint8_t>> Build(const Files& files) {
    return RawBlockFromDmiIdentity([&](std::string_view name) -> std::optional<std::string> {
        const auto it = files.find(name);
        if (it == files.end()) return std::nullopt;
        return it->second;
    });
}

// A laptop as an ordinary user sees it: every file but the serial numbers' and the UUID's.
const Files kUserFiles = {
    {"bios_vendor", "LENOVO"},        {"bios_version", "N2HET77W (1.60 )"}, {"bios_date", "02/06/2024"},
    {"bios_release", "1.60"},         {"ec_firmware_release", "1.27"},      {"sys_vendor", "LENOVO"},
    {"product_name", "20QDS3E200"},   {"product_version", "ThinkPad X1 Carbon 7th"},
    {"product_sku", "LENOVO_MT_20QD"}, {"product_family", "ThinkPad X1 Carbon 7th"},
    {"board_vendor", "LENOVO"},       {"board_name", "20QDS3E200"},          {"board_version", "SDK0J40697 WIN"},
    {"board_asset_tag", "Not Available"}, {"chassis_vendor", "LENOVO"},     {"chassis_type", "10"},
    {"chassis_version", "None"},      {"chassis_asset_tag", "No Asset Information"},
};

TEST(DmiIdentity, TheReaderFindsEveryFileWhereTheFirmwareTableHoldsIt) {
    const auto block = Build(kUserFiles);
    ASSERT_TRUE(block);
    const smbios::TSmbiosReader r(*block);
    // The files state no SMBIOS version, so the block carries 0.0.
    EXPECT_EQ(r.SMBiosVersionText(), "0.0");
    ASSERT_EQ(r.TableEntries().size(), 5u);
    const std::uint8_t types[] = {0, 1, 2, 3, 127};
    // Each length ends just behind the last field filled: 0x18 after the release bytes at 0x14 to
    // 0x17, 0x1B after the family's string number at 0x1A.
    const std::uint8_t lengths[] = {0x18, 0x1B, 0x09, 0x09, 0x04};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(r.TableEntries()[i].type, types[i]);
        EXPECT_EQ(r.TableEntries()[i].length, lengths[i]);
        EXPECT_EQ(r.TableEntries()[i].handle, i);
    }

    // A text field holds a string number counted within its own structure, so StructureString
    // needs the structure's offset as well as that byte.
    const std::int32_t bios = r.TableEntries()[0].offset;
    const auto data = r.SMBiosData();
    EXPECT_EQ(r.StructureString(bios, data[bios + 4]), "LENOVO");
    EXPECT_EQ(r.StructureString(bios, data[bios + 5]), "N2HET77W (1.60 )");
    EXPECT_EQ(r.StructureString(bios, data[bios + 8]), "02/06/2024");
    // "1.60" is split at the dot and each part read as a decimal number: 1, then 60 (0x3C).
    EXPECT_EQ(data[bios + 0x14], 1);
    EXPECT_EQ(data[bios + 0x15], 60);
    EXPECT_EQ(data[bios + 0x16], 1);
    EXPECT_EQ(data[bios + 0x17], 27);

    const auto& sys = r.SysInfo();
    EXPECT_EQ(sys.ManufacturerText(), "LENOVO");
    EXPECT_EQ(sys.ProductNameText(), "20QDS3E200");
    EXPECT_EQ(sys.VersionText(), "ThinkPad X1 Carbon 7th");
    EXPECT_EQ(sys.SerialNumber(), 0);  // root's file: absent, not invented
    const std::int32_t system = r.TableEntries()[1].offset;
    EXPECT_EQ(r.StructureString(system, data[system + 0x19]), "LENOVO_MT_20QD");
    EXPECT_EQ(r.StructureString(system, data[system + 0x1A]), "ThinkPad X1 Carbon 7th");
    for (int i = 0x08; i < 0x19; ++i) EXPECT_EQ(data[system + i], 0) << i;  // UUID and wake-up type

    ASSERT_TRUE(r.HasBaseBoardInfo());
    const auto& board = r.BaseBoardInfo()[0];
    EXPECT_EQ(board.ManufacturerText(), "LENOVO");
    EXPECT_EQ(board.ProductText(), "20QDS3E200");
    EXPECT_EQ(board.VersionText(), "SDK0J40697 WIN");
    EXPECT_EQ(board.SerialNumber(), 0);
    EXPECT_EQ(r.StructureString(board.Offset(), data[board.Offset() + 8]), "Not Available");

    ASSERT_EQ(r.EnclosureInfo().size(), 1u);
    EXPECT_EQ(r.EnclosureInfo()[0].ChassisType(), 10);
    EXPECT_EQ(r.EnclosureInfo()[0].ChassisTypeText(), "Notebook");
    EXPECT_EQ(r.EnclosureInfo()[0].VersionText(), "None");
}

TEST(DmiIdentity, OnlyTheTypesWithAFileAreBuiltAndMissingFieldsStayAbsent) {
    // The length 8 is passed so that the text keeps its embedded NUL; a plain literal would
    // already stop at "AMI".
    const auto block = Build({{"board_name", "X570"}, {"board_vendor", ""}, {"bios_release", "1.x"},
                              {"chassis_type", "300"}, {"bios_vendor", std::string("AMI\0junk", 8)}});
    ASSERT_TRUE(block);
    const smbios::TSmbiosReader r(*block);
    // No file describes the system, so type 1 is left out altogether instead of being written
    // empty.
    ASSERT_EQ(r.TableEntries().size(), 4u);  // BIOS, board, chassis, end
    const std::int32_t bios = r.TableEntries()[0].offset;
    EXPECT_EQ(r.StructureString(bios, r.SMBiosData()[bios + 4]), "AMI");  // a text ends at its NUL
    EXPECT_EQ(r.SMBiosData()[bios + 0x14], 0xFF);                         // unreadable release: none
    EXPECT_EQ(r.SMBiosData()[bios + 0x16], 0xFF);
    EXPECT_EQ(r.SysInfo().HasRawData(), false);
    EXPECT_EQ(r.BaseBoardInfo()[0].Manufacturer(), 0);  // an empty file is string number 0
    EXPECT_EQ(r.BaseBoardInfo()[0].ProductText(), "X570");
    EXPECT_EQ(r.EnclosureInfo()[0].ChassisType(), 0);  // no byte holds 300

    // With nothing to build from there is no block at all, not one holding just the end structure;
    // product_uuid alone does not count as a source.
    EXPECT_FALSE(Build({}));
    EXPECT_FALSE(Build({{"product_uuid", "ignored"}}));
}

}  // namespace
}  // namespace bw::platform
