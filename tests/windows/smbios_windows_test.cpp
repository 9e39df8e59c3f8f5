// The SMBIOS table on the system the tests run on (Wine): WMI's instance is empty there, so the
// live source takes the firmware-table service's block, and the reader walks it.
#include <gtest/gtest.h>

#include "platform/backends.h"
#include "platform/windows/smbios_windows.h"
#include "smbios/smbios_reader.h"

namespace bw::platform {
namespace {

TEST(WindowsSmbios, FirmwareTableServiceGivesTheRawLayout) {
    const auto block = windows::QuerySmbiosFirmwareTable();
    ASSERT_TRUE(block.has_value());
    ASSERT_GT(block->size(), platform::kRawHeaderSize);
    const std::uint32_t length = (*block)[4] | (*block)[5] << 8 | (*block)[6] << 16 | std::uint32_t{(*block)[7]} << 24;
    EXPECT_EQ(length, block->size() - platform::kRawHeaderSize);
    EXPECT_EQ((*block)[0], 0);  // calling method
    EXPECT_GE((*block)[1], 2);  // major version
}

TEST(WindowsSmbios, WmiGivesNoUsableTableUnderWine) {
    // Wine answers the query with an instance whose SMBiosData is VT_NULL and no Size at all.
    const auto wmi = windows::QuerySmbiosWmi();
    if (wmi) {
        EXPECT_FALSE(platform::RawBlockFromWmi(*wmi).has_value()) << "WMI gave a table: not Wine?";
    }
}

TEST(WindowsSmbios, LiveReaderWalksTheFallbackTable) {
    auto source = MakeNativeSmbiosSource();
    const smbios::TSmbiosReader reader(*source);
    EXPECT_EQ(reader.SMBiosData().size() + platform::kRawHeaderSize, windows::QuerySmbiosFirmwareTable()->size());
    EXPECT_NE(reader.SMBiosVersionText(), "0.0");
    EXPECT_TRUE(reader.BiosInfo().HasRawData());
    EXPECT_TRUE(reader.SysInfo().HasRawData());
    EXPECT_TRUE(reader.HasBaseBoardInfo());
    EXPECT_FALSE(reader.EnclosureInfo().empty());
    ASSERT_FALSE(reader.TableEntries().empty());
    EXPECT_EQ(reader.TableEntries().back().type, smbios::kEndOfTableType);
    EXPECT_TRUE(source->AccessNote().empty());
}

}  // namespace
}  // namespace bw::platform
