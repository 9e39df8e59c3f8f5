// The masks at the byte level: which SMBIOS strings and numbers change and which stay, and the
// disk answers.
#include "privacy/serial_masks.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/smbios_raw_block.h"
#include "platform/storage_descriptor.h"
#include "probes/disks_info.h"
#include "smbios/smbios_reader.h"
#include "unit/support/smbios_builder.h"

namespace bw::privacy {
namespace {

using testing::Fields;
using testing::TableBuilder;

std::string Text(std::string_view v) { return std::string(v); }

TEST(MaskSmbiosBlock, SerialsAndTagsReadMaskedOtherTextsStay) {
    const auto block = TableBuilder()
                           .Add(1, 0x0001, Fields(0x1B).U8(0x04, 1).U8(0x05, 2).U8(0x07, 3).At(0x08, std::vector<std::uint8_t>(16, 0xAB)),
                                {"Acme", "Model 7", "SYS-4711"})
                           .Add(2, 0x0002, Fields(0x0F).U8(0x04, 1).U8(0x05, 2).U8(0x07, 2).U8(0x08, 3),
                                {"Acme", "Default string", "TAG-1"})  // the serial shares the product's text
                           .Add(17, 0x0011, Fields(0x28).U8(0x17, 1).U8(0x18, 2).U8(0x19, 2),
                                {"Hynix", "MEM-0042"})  // serial and asset tag share one text
                           .Add(4, 0x0004, Fields(0x20).U8(0x04, 1), {"CPU0"})  // too short for a serial field
                           .Add(22, 0x0016, Fields(0x1A).U8(0x07, 1).U16(0x10, 0x1234), {"   "})  // a blank serial
                           .End()
                           .Add(3, 0x0003, Fields(0x15).U8(0x07, 1), {"AFTER-END"})  // past the end of the table
                           .Raw();
    const std::vector<std::uint8_t> masked = MaskSmbiosBlock(block);
    const smbios::TSmbiosReader r(masked);

    EXPECT_EQ(Text(r.SysInfo().ManufacturerText()), "Acme");
    EXPECT_EQ(Text(r.SysInfo().ProductNameText()), "Model 7");
    EXPECT_EQ(Text(r.SysInfo().SerialNumberText()), "--");
    const auto uuid = r.SMBiosData().subspan(static_cast<std::size_t>(r.SysInfo().Offset()) + 0x08, 16);
    EXPECT_EQ(std::vector<std::uint8_t>(uuid.begin(), uuid.end()), std::vector<std::uint8_t>(16, 0));

    ASSERT_EQ(r.BaseBoardInfo().size(), 1u);
    EXPECT_EQ(Text(r.BaseBoardInfo()[0].ProductText()), "Default string");
    EXPECT_EQ(Text(r.BaseBoardInfo()[0].SerialNumberText()), "--");
    const auto board = r.BaseBoardInfo()[0].Offset();
    EXPECT_EQ(Text(r.StructureString(board, r.SMBiosData()[static_cast<std::size_t>(board) + 0x08])), "--");

    ASSERT_EQ(r.MemoryDeviceInfo().size(), 1u);
    EXPECT_EQ(Text(r.MemoryDeviceInfo()[0].ManufacturerText()), "Hynix");
    EXPECT_EQ(Text(r.MemoryDeviceInfo()[0].SerialNumberText()), "--");

    ASSERT_EQ(r.ProcessorInfo().size(), 1u);
    EXPECT_EQ(Text(r.ProcessorInfo()[0].SocketDesignationText()), "CPU0");

    const std::string bytes(masked.begin(), masked.end());
    EXPECT_NE(bytes.find(std::string("   \0", 4)), std::string::npos);  // blank: nothing to hide
    EXPECT_EQ(bytes.find("\x34\x12"), std::string::npos);               // the smart-battery serial is zeroed
    for (const char* secret : {"SYS-4711", "TAG-1", "MEM-0042", "AFTER-END"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
}

// The enclosure's SKU stands after its contained-element records, where only that shape reaches: a
// serial sharing its text with the SKU gets a string of its own, and the SKU keeps its text.
TEST(MaskSmbiosBlock, EnclosureSkuAfterItsContainedElementsKeepsItsText) {
    for (const std::uint8_t elements : {0, 2}) {
        const std::uint8_t sku_at = static_cast<std::uint8_t>(0x15 + elements * 3);
        const auto block = TableBuilder()
                               .Add(3, 0x0003,
                                    Fields(sku_at + 1).U8(0x04, 1).U8(0x07, 2).U8(0x08, 3).U8(0x13, elements).U8(0x14, 3).U8(sku_at, 2),
                                    {"Acme", "SKU-7", "TAG-9"})
                               .End()
                               .Raw();
        const std::vector<std::uint8_t> masked = MaskSmbiosBlock(block);
        const smbios::TSmbiosReader r(masked);
        const std::int32_t at = r.NextStructureOffset(3, -1);
        ASSERT_GE(at, 0);
        const auto field = [&](std::uint8_t offset) {
            return Text(r.StructureString(at, masked[platform::kRawHeaderSize + static_cast<std::size_t>(at) + offset]));
        };
        EXPECT_EQ(field(0x07), "--") << elements << " elements";
        EXPECT_EQ(field(0x08), "--") << elements << " elements";
        EXPECT_EQ(field(sku_at), "SKU-7") << elements << " elements";
        EXPECT_EQ(field(0x04), "Acme");
    }
}

TEST(MaskSmbiosBlock, CutTablesAreMaskedInPlaceAndUnchangedTablesStayByteForByte) {
    // The last string set runs into the end of the table: masked where it stands, the length kept.
    std::vector<std::uint8_t> table = TableBuilder().Add(1, 1, Fields(0x08).U8(0x07, 1), {"SN-99"}).Table();
    table.resize(table.size() - 2);  // drop the string's NUL and the set's closing NUL
    const auto cut = platform::MakeRawBlock(2, 7, 0, table);
    const auto masked = MaskSmbiosBlock(cut);
    ASSERT_EQ(masked.size(), cut.size());
    EXPECT_EQ(std::string(masked.end() - 5, masked.end()), "-----");

    // Nothing to mask: the same bytes; bytes past the table length of the header are dropped.
    auto plain = TableBuilder().Add(0, 0, Fields(0x12).U8(0x04, 1), {"BIOS Vendor"}).End().Raw();
    const auto same = MaskSmbiosBlock(plain);
    plain.insert(plain.end(), {'S', 'N'});
    EXPECT_EQ(MaskSmbiosBlock(plain), same);
    EXPECT_EQ(same.size() + 2, plain.size());
    EXPECT_EQ(MaskSmbiosBlock(std::vector<std::uint8_t>{0, 2}), (std::vector<std::uint8_t>{0, 2}));

    // A serial shared with the maker gets a string of its own, and an asset tag that pointed one past
    // the set then finds it: it reads the mask, and masking again changes nothing.
    const auto dangling = TableBuilder().Add(17, 0x11, Fields(0x1B).U8(0x17, 1).U8(0x18, 1).U8(0x19, 2), {"Hynix"}).Raw();
    const auto once = MaskSmbiosBlock(dangling);
    const smbios::TSmbiosReader r(once);
    ASSERT_EQ(r.MemoryDeviceInfo().size(), 1u);
    EXPECT_EQ(Text(r.MemoryDeviceInfo()[0].ManufacturerText()), "Hynix");
    EXPECT_EQ(Text(r.MemoryDeviceInfo()[0].SerialNumberText()), "--");
    EXPECT_EQ(MaskSmbiosBlock(once), once);
}

TEST(MaskDisks, DescriptorSerialMaskedUnlessItHoldsNothing) {
    struct Case {
        std::optional<std::string> serial;
        std::string reads;  // the serial as the disk decoding reads it afterwards
    };
    const Case cases[] = {
        {"WD-WMAJ91234567", "--"},
        {platform::SerialInDriverForm("S3Z9NB0K"), "--"},
        {"2020202020202020", ""},  // blanks in the driver's hexadecimal form
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto d = platform::BuildDescriptor(true, std::nullopt, "ACME HD500", "1.0", c.serial);
        const auto masked = MaskStorageDescriptor(d);
        const auto field = [&](std::size_t at) { return platform::DescriptorField(masked, at); };
        EXPECT_EQ(platform::DescriptorText(masked, field(platform::kSerialNumberOffset), true), c.reads) << c.reads;
        EXPECT_EQ(platform::DescriptorText(masked, field(platform::kProductIdOffset), false), "ACME HD500");
        EXPECT_EQ(platform::DescriptorText(masked, field(platform::kProductRevisionOffset), false), "1.0");
        EXPECT_EQ(field(platform::kVendorIdOffset), 0u);
        EXPECT_EQ(masked[platform::kRemovableMediaOffset], 1);
    }
}

TEST(MaskDisks, IdentifySerialWorldWideNameAndMediaSerialGoTheIntegrityWordStaysRight) {
    std::vector<std::uint8_t> id(512, 0);
    const std::string serial = "ZW3S7XQB            ";  // in ATA order: pairs swapped
    for (std::size_t i = 0; i < serial.size(); ++i) id[20 + (i ^ 1)] = static_cast<std::uint8_t>(serial[i]);
    id[2 * 27 + 1] = 'M';                                     // model text stays
    for (std::size_t w = 108; w <= 111; ++w) id[2 * w] = 0x5A;  // world wide name
    for (std::size_t w = 176; w <= 205; ++w) id[2 * w] = 'Q';   // media serial
    id[510] = 0xA5;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 511; ++i) sum = static_cast<std::uint8_t>(sum + id[i]);
    id[511] = static_cast<std::uint8_t>(-sum);

    const auto masked = MaskIdentify(id);
    ASSERT_EQ(masked.size(), 512u);
    const auto w = probes::WordsOf(masked);
    EXPECT_EQ(probes::IdentifyText(w, 10, 19), "--");
    EXPECT_EQ(masked[2 * 27 + 1], 'M');
    for (std::size_t i = 108; i <= 111; ++i) EXPECT_EQ(w[i], 0) << i;
    for (std::size_t i = 176; i <= 205; ++i) EXPECT_EQ(w[i], 0) << i;
    std::uint8_t total = 0;
    for (std::uint8_t b : masked) total = static_cast<std::uint8_t>(total + b);
    EXPECT_EQ(total, 0);

    std::vector<std::uint8_t> blank(512, 0);
    std::fill(blank.begin() + 20, blank.begin() + 40, std::uint8_t{' '});
    EXPECT_EQ(MaskIdentify(blank), blank);  // a blank serial stays blank
}

TEST(MaskComputerName, EmptyStaysEmpty) {
    EXPECT_EQ(MaskComputerName("WORKSTATION7"), "--");
    EXPECT_EQ(MaskComputerName(""), "");
}

}  // namespace
}  // namespace bw::privacy
