/*
 * Checks how raw drive answers become disk records. The decoding tests pass hand-made bytes
 * straight to the functions that read IDENTIFY words, while the later tests run GetDisksInfo and
 * GetDiskIdentify on a FakeDisks whose drives map is filled by hand. GetDisksInfo has to run
 * before GetDiskIdentify, which replaces a record already in the list and finds the drive through
 * the number stored in that record. FakeDisks also logs the numbers opened and identified, so the
 * tests can check the calls as well as the results.
 */
#include "probes/disks_info.h"

#include <gtest/gtest.h>

#include "fake_disks.h"
#include "platform/storage_descriptor.h"

namespace bw::probes {
namespace {

using platform::BuildDescriptor;
using testing::FakeDisks;
using testing::IdentifyBuilder;

TEST(IdentifyText, TrimsTrailingBlanksAndEndsAtNul) {
    auto w = WordsOf(IdentifyBuilder().Text(27, 46, "DISK MODEL 1").Text(10, 19, "  SN42").Bytes());
    EXPECT_EQ(IdentifyText(w, 27, 46), "DISK MODEL 1");
    EXPECT_EQ(IdentifyText(w, 10, 19), "  SN42");  // leading blanks stay
    auto blank = WordsOf(IdentifyBuilder().Text(23, 26, "").Bytes());
    EXPECT_EQ(IdentifyText(blank, 23, 26), " ");  // the first character is never removed
    // Characters sit high byte first, so 0x4142 is "AB". The zero high byte of 0x0043 ends the
    // text there and hides the C beside it and the "DE" in word 25.
    auto nul = WordsOf(IdentifyBuilder().Word(23, 0x4142).Word(24, 0x0043).Word(25, 0x4445).Bytes());
    EXPECT_EQ(IdentifyText(nul, 23, 26), "AB");
}

TEST(IdentifyDiskSize, Uses48BitCountOnlyWhenSupported) {
    IdentifyBuilder b;
    // Words 60 and 61 hold the short count, low word first: 0x0FFFFFFF sectors of 512 bytes are
    // 137,438,952,960. Words 100 and 101 are already filled, but must not count yet.
    b.Word(100, 0x6030).Word(101, 0x3A38).Word(60, 0xFFFF).Word(61, 0x0FFF);
    EXPECT_EQ(IdentifyDiskSize(WordsOf(b.Bytes())), 137'438'952'960);
    // Bit 10 of word 83 switches to the long count: 0x3A386030 is 976,773,168 sectors, times 512
    // gives 500,107,862,016.
    b.Word(83, 0x0400);
    EXPECT_EQ(IdentifyDiskSize(WordsOf(b.Bytes())), 500'107'862'016);
    // A wild count wraps instead of overflowing.
    b.Word(103, 0xFFFF);
    EXPECT_NO_FATAL_FAILURE(IdentifyDiskSize(WordsOf(b.Bytes())));
}

TEST(RecordFromIdentify, FillsEveryFieldFromTheWords) {
    auto w = WordsOf(IdentifyBuilder()
                         .Word(0, 0x0040)
                         .Word(21, 0x4000)
                         .Text(10, 19, "AB12")
                         .Text(23, 26, "1.0")
                         .Text(27, 46, "ACME HD500")
                         .Bytes());
    auto r = RecordFromIdentify(w, 3);
    EXPECT_EQ(r.product_id, "ACME HD500");
    EXPECT_EQ(r.serial_number, "AB12");
    EXPECT_EQ(r.firmware_rev, "1.0");
    // Word 21 counts blocks of 512 bytes: 0x4000 is 16,384, and 16,384 * 512 = 8,388,608.
    EXPECT_EQ(r.buffer_size, 8'388'608);
    EXPECT_EQ(r.media_type, "Fixed");
    EXPECT_EQ(r.vendor_id, "");
    EXPECT_EQ(r.product_revision, "");
    EXPECT_EQ(r.drive, 3u);
    // 0x00C0 has the fixed bit 0x0040 set as well as 0x0080, and the removable bit wins.
    EXPECT_EQ(RecordFromIdentify(WordsOf(IdentifyBuilder().Word(0, 0x00C0).Bytes()), 0).media_type, "Removable");
    EXPECT_EQ(RecordFromIdentify(WordsOf(IdentifyBuilder().Bytes()), 0).media_type, "Unknown");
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

TEST(GetDisksInfo, ListsFixedDrivesInDriveOrder) {
    FakeDisks disks;
    disks.drives[0] = Fixed("ZERO", 1000);
    disks.drives[1] = Fixed("ONE", 2000);
    disks.drives[2] = {BuildDescriptor(true, "USB", "STICK", "1", "1"), 8, std::nullopt};
    disks.drives[3] = {std::nullopt, 5, std::nullopt};  // storage query fails
    disks.drives[5] = Fixed("FIVE", 0);
    disks.drives[5].size.reset();                        // geometry query fails
    // The scan covers numbers 0 to 15, so this drive is never opened. The gap at 4 must not end
    // the scan either, or drive 5 would be lost.
    disks.drives[16] = Fixed("BEYOND", 1);
    tresults_array_dv list;
    ASSERT_TRUE(GetDisksInfo(disks, list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].product_id, "ZERO");
    EXPECT_EQ(list[0].vendor_id, "ACME");
    EXPECT_EQ(list[0].product_revision, "1.0");
    EXPECT_EQ(list[0].serial_number, "AB");  // "4241" decodes to BA, then the pair swap
    EXPECT_EQ(list[0].disk_size, 1000);
    EXPECT_EQ(list[0].media_type, "Unknown");
    EXPECT_EQ(list[1].drive, 1u);
    EXPECT_EQ(list[2].product_id, "FIVE");
    EXPECT_EQ(list[2].drive, 5u);
    EXPECT_EQ(list[2].disk_size, 0);
    EXPECT_EQ(disks.opened.back(), 15u);
}

TEST(GetDisksInfo, NothingOpenableGivesFalseAndAnEmptyList) {
    FakeDisks disks;
    // Starts with two records to show that old contents are cleared even when nothing is found.
    tresults_array_dv list(2);
    EXPECT_FALSE(GetDisksInfo(disks, list));
    EXPECT_TRUE(list.empty());
}

TEST(GetDisksInfo, ShortDescriptorGivesEmptyTexts) {
    FakeDisks disks;
    // Eight bytes end before the descriptor's text offsets, yet the drive still gets a record.
    disks.drives[0] = {std::vector<std::uint8_t>(8, 0xFF), 7, std::nullopt};
    tresults_array_dv list;
    ASSERT_TRUE(GetDisksInfo(disks, list));
    EXPECT_EQ(list[0].product_id, "");
    EXPECT_EQ(list[0].serial_number, "");
}

TEST(GetDiskIdentify, ReplacesTheRecordOfTheSameDrive) {
    // A removable drive 0 before fixed drives 1 and 2: record 0 is drive 1, and only drive 2 answers
    // IDENTIFY, so its data must land on record 1 and nowhere else.
    FakeDisks disks;
    disks.drives[0] = {BuildDescriptor(true, "USB", "STICK", "1", "1"), 8,
                       IdentifyBuilder().Text(27, 46, "STICK ATA").Bytes()};
    disks.drives[1] = Fixed("ONE", 2000);
    disks.drives[2] = Fixed("TWO", 3000);
    disks.drives[2].identify = IdentifyBuilder().Text(27, 46, "TWO ATA").Word(21, 0x4000).Bytes();
    tresults_array_dv list;
    ASSERT_TRUE(GetDisksInfo(disks, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(GetDiskIdentify(disks, list, 0));
    EXPECT_TRUE(GetDiskIdentify(disks, list, 1));
    EXPECT_FALSE(GetDiskIdentify(disks, list, 2));  // no such record
    // The log holds drive numbers, not list positions: records 0 and 1 led to drives 1 and 2, and
    // the missing record 2 asked no drive.
    EXPECT_EQ(disks.identified, (std::vector<unsigned>{1, 2}));
    EXPECT_EQ(list[0].product_id, "ONE");
    EXPECT_EQ(list[0].vendor_id, "ACME");
    EXPECT_EQ(list[1].product_id, "TWO ATA");
    EXPECT_EQ(list[1].vendor_id, "");
    EXPECT_EQ(list[1].product_revision, "");
    EXPECT_EQ(list[1].buffer_size, 8'388'608);
    EXPECT_EQ(list[1].drive, 2u);
}

}  // namespace
}  // namespace bw::probes
