#include "platform/requested_disks.h"

#include <gtest/gtest.h>

#include "unit/probes/fake_disks.h"
#include "platform/storage_descriptor.h"

namespace bw::platform {
namespace {

using testing::FakeDisks;
using testing::IdentifyBuilder;

TEST(IdentifyText, TrimsTrailingBlanksAndEndsAtNul) {
    auto w = WordsOf(IdentifyBuilder().Text(27, 46, "DISK MODEL 1").Text(10, 19, "  SN42").Bytes());
    EXPECT_EQ(IdentifyText(w, 27, 46), "DISK MODEL 1");
    EXPECT_EQ(IdentifyText(w, 10, 19), "  SN42");  // leading blanks stay
    auto blank = WordsOf(IdentifyBuilder().Text(23, 26, "").Bytes());
    EXPECT_EQ(IdentifyText(blank, 23, 26), " ");  // the first character is never removed
    auto nul = WordsOf(IdentifyBuilder().Word(23, 0x4142).Word(24, 0x0043).Word(25, 0x4445).Bytes());
    EXPECT_EQ(IdentifyText(nul, 23, 26), "AB");
}

TEST(IdentifyDiskSize, Uses48BitCountOnlyWhenSupported) {
    IdentifyBuilder b;
    b.Word(100, 0x6030).Word(101, 0x3A38).Word(60, 0xFFFF).Word(61, 0x0FFF);
    EXPECT_EQ(IdentifyDiskSize(WordsOf(b.Bytes())), 137'438'952'960);
    b.Word(83, 0x0400);
    EXPECT_EQ(IdentifyDiskSize(WordsOf(b.Bytes())), 500'107'862'016);
    // A wild count wraps instead of overflowing.
    b.Word(103, 0xFFFF);
    EXPECT_NO_FATAL_FAILURE(IdentifyDiskSize(WordsOf(b.Bytes())));
}

constexpr auto kCodePage = TextEncoding::CodePage;

TEST(DiskFromIdentify, FillsEveryFieldFromTheWords) {
    auto w = WordsOf(IdentifyBuilder()
                         .Word(0, 0x0040)
                         .Word(21, 0x4000)
                         .Text(10, 19, "AB12")
                         .Text(23, 26, "1.0")
                         .Text(27, 46, "ACME HD500")
                         .Word(60, 0x1000)
                         .Bytes());
    const DiskAnswer d = DiskFromIdentify(w, 3, TextEncoding::Utf8);
    EXPECT_EQ(d.model, (MachineText{"ACME HD500", TextEncoding::Utf8}));
    EXPECT_EQ(d.serial->bytes, "AB12");
    EXPECT_EQ(d.firmware->bytes, "1.0");
    EXPECT_EQ(d.buffer_bytes, 8'388'608u);
    EXPECT_EQ(d.size_bytes, 0x1000 * 512);
    EXPECT_FALSE(d.vendor);
    EXPECT_FALSE(d.revision);
    EXPECT_EQ(d.drive, 3u);
    EXPECT_EQ(d.device, "");
}

TEST(WordsOf, ShortAnswersReadAsZero) {
    std::vector<std::uint8_t> three = {0x34, 0x12, 0x56};
    auto w = WordsOf(three);
    EXPECT_EQ(w[0], 0x1234);
    EXPECT_EQ(w[1], 0x0056);
    EXPECT_EQ(w[255], 0);
}

testing::FakeDrive Fixed(std::string product, std::int64_t size) {
    return {BuildDescriptor(false, "ACME", product, "1.0", "4241"), size, std::nullopt};
}

TEST(RequestedDisks, ListsFixedDrivesInDriveOrder) {
    FakeDisks disks;
    disks.drives[0] = Fixed("ZERO", 1000);
    disks.drives[1] = Fixed("ONE", 2000);
    disks.drives[2] = {BuildDescriptor(true, "USB", "STICK", "1", "1"), 8, std::nullopt};
    disks.drives[3] = {std::nullopt, 5, std::nullopt};  // storage query fails
    disks.drives[5] = Fixed("FIVE", 0);
    disks.drives[5].size.reset();                        // geometry query fails
    disks.drives[16] = Fixed("BEYOND", 1);
    const auto list = RequestedDisks(disks, kCodePage, true);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].model.bytes, "ZERO");
    EXPECT_EQ(list[0].vendor->bytes, "ACME");
    EXPECT_EQ(list[0].revision->bytes, "1.0");
    EXPECT_EQ(list[0].serial->bytes, "AB");  // "4241" decodes to BA, then the pair swap
    EXPECT_EQ(list[0].size_bytes, 1000);
    EXPECT_EQ(list[0].device, "\\\\.\\PhysicalDrive0");
    EXPECT_EQ(list[1].drive, 1u);
    EXPECT_EQ(list[2].model.bytes, "FIVE");
    EXPECT_EQ(list[2].drive, 5u);
    EXPECT_EQ(list[2].device, "\\\\.\\PhysicalDrive5");
    EXPECT_EQ(list[2].size_bytes, 0);
    EXPECT_EQ(disks.opened.back(), 15u);
    // A recording without the drives' names keeps the device empty.
    for (const DiskAnswer& d : RequestedDisks(disks, kCodePage, false)) EXPECT_EQ(d.device, "");
}

TEST(RequestedDisks, NothingOpenableGivesNoDisks) {
    FakeDisks disks;
    EXPECT_TRUE(RequestedDisks(disks, kCodePage, true).empty());
}

// What each answer makes of a drive: the descriptor's texts, or all of IDENTIFY's where it answers.
TEST(RequestedDisks, DescriptorOrIdentifyAnswer) {
    struct Case {
        std::string_view what;
        std::optional<std::vector<std::uint8_t>> descriptor;
        std::optional<std::vector<std::uint8_t>> identify;
        std::string model, vendor, revision, firmware, serial;
        std::int64_t size;
        std::uint64_t buffer;
    };
    const auto ata = IdentifyBuilder()
                         .Text(10, 19, "  SN42")
                         .Text(23, 26, "FW1")
                         .Text(27, 46, "ATA MODEL")
                         .Word(21, 0x0100)
                         .Word(83, 0x0400)
                         .Word(100, 0x6030)
                         .Word(101, 0x3A38)
                         .Bytes();
    const Case cases[] = {
        {"descriptor only", BuildDescriptor(false, "ACME", "HD", "2.0", "3231"), std::nullopt, "HD", "ACME", "2.0", "", "12",
         777, 0},
        {"short descriptor", std::vector<std::uint8_t>(8, 0xFF), std::nullopt, "", "", "", "", "", 777, 0},
        {"plain serial, pairs swapped", BuildDescriptor(false, std::nullopt, "HD", std::nullopt, "WD-XY 9"), std::nullopt,
         "HD", "", "", "", "DWX- Y9", 777, 0},
        {"IDENTIFY replaces all", BuildDescriptor(false, "ACME", "HD", "2.0", "3231"), ata, "ATA MODEL", "", "", "FW1",
         "  SN42", 500'107'862'016, 131'072},
        {"IDENTIFY of few bytes", BuildDescriptor(false, "ACME", "HD", "2.0", "3231"), std::vector<std::uint8_t>{'A', 'B'},
         "", "", "", "", "", 0, 0},
    };
    for (const Case& c : cases) {
        FakeDisks disks;
        disks.drives[4] = {c.descriptor, 777, c.identify};
        const auto list = RequestedDisks(disks, kCodePage, true);
        ASSERT_EQ(list.size(), 1u) << c.what;
        const DiskAnswer& d = list[0];
        const auto text = [](const std::optional<MachineText>& t) { return t ? t->bytes : std::string(); };
        EXPECT_EQ(d.model.bytes, c.model) << c.what;
        EXPECT_EQ(text(d.vendor), c.vendor) << c.what;
        EXPECT_EQ(text(d.revision), c.revision) << c.what;
        EXPECT_EQ(text(d.firmware), c.firmware) << c.what;
        EXPECT_EQ(text(d.serial), c.serial) << c.what;
        EXPECT_EQ(d.size_bytes, c.size) << c.what;
        EXPECT_EQ(d.buffer_bytes, c.buffer) << c.what;
        EXPECT_EQ(d.device, "\\\\.\\PhysicalDrive4") << c.what;
    }
}

TEST(RequestedDisks, IdentifyLandsOnTheDiskOfTheSameDrive) {
    // A removable drive 0 before fixed drives 1 and 2: the first disk is drive 1, and only drive 2
    // answers IDENTIFY, so its data must land on the second disk and nowhere else.
    FakeDisks disks;
    disks.drives[0] = {BuildDescriptor(true, "USB", "STICK", "1", "1"), 8,
                       IdentifyBuilder().Text(27, 46, "STICK ATA").Bytes()};
    disks.drives[1] = Fixed("ONE", 2000);
    disks.drives[2] = Fixed("TWO", 3000);
    disks.drives[2].identify = IdentifyBuilder().Text(27, 46, "TWO ATA").Word(21, 0x4000).Bytes();
    const auto list = RequestedDisks(disks, kCodePage, true);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(disks.identified, (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(list[0].model.bytes, "ONE");
    EXPECT_EQ(list[0].vendor->bytes, "ACME");
    EXPECT_EQ(list[1].model.bytes, "TWO ATA");
    EXPECT_FALSE(list[1].vendor);
    EXPECT_EQ(list[1].buffer_bytes, 8'388'608u);
    EXPECT_EQ(list[1].drive, 2u);
    EXPECT_EQ(list[1].device, "\\\\.\\PhysicalDrive2");
}

}  // namespace
}  // namespace bw::platform
