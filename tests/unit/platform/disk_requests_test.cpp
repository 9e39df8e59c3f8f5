// The disk driver requests and replies at their byte offsets, with replies made by hand as drivers
// return them: a real descriptor layout, short replies, offsets that point outside the reply.
#include "platform/disk_requests.h"

#include <gtest/gtest.h>

#include <string_view>

#include "platform/requested_disks.h"
#include "unit/probes/fake_disks.h"

namespace bw::platform::disk_requests {
namespace {

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutText(std::vector<std::uint8_t>& b, std::size_t at, std::string_view t) {
    std::copy(t.begin(), t.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    b[at + t.size()] = 0;
}

// STORAGE_DEVICE_DESCRIPTOR as a SATA disk's driver returns it: the 40-byte structure (Version and
// Size, device type and modifier, RemovableMedia, CommandQueueing, the four text offsets, BusType,
// no raw properties), then the texts. No vendor text: its offset is 0.
std::vector<std::uint8_t> SataDescriptor(std::uint8_t removable = 0) {
    std::vector<std::uint8_t> d(0x5C, 0);
    Put32(d, 0, 0x28);        // Version: the structure's size
    Put32(d, 4, 0x5C);        // Size: all of it
    d[10] = removable;        // RemovableMedia
    d[11] = 1;                // CommandQueueing
    Put32(d, 12, 0);          // VendorIdOffset
    Put32(d, 16, 0x28);       // ProductIdOffset
    Put32(d, 20, 0x42);       // ProductRevisionOffset
    Put32(d, 24, 0x4B);       // SerialNumberOffset
    Put32(d, 28, 0x0B);       // BusType: SATA
    PutText(d, 0x28, "Samsung SSD 860 EVO 500GB");
    PutText(d, 0x42, "RVT04B6Q");
    PutText(d, 0x4B, "3S1ZBNK0214365A");
    return d;
}

TEST(DiskRequests, PropertyQueryIsTwelveZeroBytes) {
    const auto q = PropertyQuery();
    EXPECT_EQ(q.size(), 12u);
    for (const auto b : q) EXPECT_EQ(b, 0);
}

TEST(DiskRequests, DescriptorOfARealLayout) {
    const auto d = SataDescriptor();
    const DescriptorFields f = ReadDescriptor(d);
    EXPECT_FALSE(f.removable);
    EXPECT_EQ(f.vendor, 0u);
    EXPECT_EQ(f.product, 0x28u);
    EXPECT_EQ(f.revision, 0x42u);
    EXPECT_EQ(f.serial, 0x4Bu);
    EXPECT_TRUE(ReadDescriptor(SataDescriptor(1)).removable);

    // Through the disk probe: the texts the offsets name, the serial pair-swapped back.
    testing::FakeDisks disks;
    disks.drives[0] = {d, 500107862016, std::nullopt};
    disks.drives[1] = {SataDescriptor(1), 1, std::nullopt};  // removable: not listed
    const auto list = RequestedDisks(disks, TextEncoding::CodePage, false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].vendor->bytes, "");
    EXPECT_EQ(list[0].model.bytes, "Samsung SSD 860 EVO 500GB");
    EXPECT_EQ(list[0].revision->bytes, "RVT04B6Q");
    EXPECT_EQ(list[0].serial->bytes, "S3Z1NB0K123456A");
}

TEST(DiskRequests, ShortDescriptorRepliesReadZeroForWhatTheyDoNotReach) {
    const auto full = SataDescriptor(1);
    struct Case {
        std::size_t length;
        DescriptorFields want;
    };
    const Case cases[] = {
        {0, {}},
        {10, {}},                               // stops before RemovableMedia
        {11, {true, 0, 0, 0, 0}},               // RemovableMedia, no offsets
        {19, {true, 0, 0, 0, 0}},               // the product offset cut in the middle
        {0x42, {true, 0, 0x28, 0, 0}},          // the product text is in, the later ones are not
        {0x4B, {true, 0, 0x28, 0x42, 0}},
        {0x4C, {true, 0, 0x28, 0x42, 0x4B}},
    };
    for (const auto& c : cases) {
        const auto f = ReadDescriptor(std::span(full).first(c.length));
        EXPECT_EQ(f.removable, c.want.removable) << c.length;
        EXPECT_EQ(f.vendor, c.want.vendor) << c.length;
        EXPECT_EQ(f.product, c.want.product) << c.length;
        EXPECT_EQ(f.revision, c.want.revision) << c.length;
        EXPECT_EQ(f.serial, c.want.serial) << c.length;
    }
}

TEST(DiskRequests, OffsetsPointingOutsideTheReplyNameNoText) {
    auto d = SataDescriptor();
    Put32(d, 12, static_cast<std::uint32_t>(d.size()));  // just past the end
    Put32(d, 16, 0xFFFFFFF0);
    Put32(d, 20, 10000);                                  // inside the buffer, outside the reply
    const auto f = ReadDescriptor(d);
    EXPECT_EQ(f.vendor, 0u);
    EXPECT_EQ(f.product, 0u);
    EXPECT_EQ(f.revision, 0u);
    EXPECT_EQ(f.serial, 0x4Bu);

    testing::FakeDisks disks;
    disks.drives[0] = {d, std::nullopt, std::nullopt};
    const auto list = RequestedDisks(disks, TextEncoding::CodePage, false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].vendor->bytes, "");
    EXPECT_EQ(list[0].model.bytes, "");
    EXPECT_EQ(list[0].revision->bytes, "");
    EXPECT_EQ(list[0].serial->bytes, "S3Z1NB0K123456A");
    EXPECT_EQ(list[0].size_bytes, 0);
}

// DISK_GEOMETRY_EX: Cylinders (8), MediaType (4), TracksPerCylinder, SectorsPerTrack, BytesPerSector
// (4 each), then DiskSize at 24, then the partition and detection data.
TEST(DiskRequests, GeometryReplyGivesTheDiskSizeAtOffset24) {
    std::vector<std::uint8_t> g(48, 0);
    Put32(g, 0, 60801);  // cylinders
    Put32(g, 8, 12);     // FixedMedia
    Put32(g, 12, 255);
    Put32(g, 16, 63);
    Put32(g, 20, 512);
    Put32(g, 24, 0x70C06000);  // 500,107,862,016 = 0x74_70C0_6000
    Put32(g, 28, 0x74);
    EXPECT_EQ(DiskSizeFromGeometry(g), 500107862016);
    EXPECT_EQ(DiskSizeFromGeometry(std::span(g).first(32)), 500107862016);
    EXPECT_EQ(DiskSizeFromGeometry(std::span(g).first(31)), std::nullopt);  // a short reply
    EXPECT_EQ(DiskSizeFromGeometry({}), std::nullopt);
}

TEST(DiskRequests, IdentifyRequestCarriesTheCommandAtOffset10) {
    const auto r = IdentifyRequest();
    ASSERT_EQ(r.size(), 545u);
    EXPECT_EQ(kSendCmdInSize, 33u);
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i], i == 10 ? 0xEC : 0) << i;
}

TEST(DiskRequests, IdentifyReplyCarriesTheDataFromOffset16) {
    // SENDCMDOUTPARAMS: cBufferSize, DRIVERSTATUS (12 bytes), then the 512 IDENTIFY bytes.
    const auto identify = testing::IdentifyBuilder().Word(0, 0x0040).Text(27, 46, "DISK MODEL 1").Bytes();
    std::vector<std::uint8_t> reply(545, 0xEE);
    Put32(reply, 0, 512);
    std::fill(reply.begin() + 4, reply.begin() + 16, 0);
    std::copy(identify.begin(), identify.end(), reply.begin() + 16);
    const auto data = IdentifyFromReply(reply);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, identify);
    EXPECT_EQ(DiskFromIdentify(WordsOf(*data), 0, TextEncoding::CodePage).model.bytes, "DISK MODEL 1");
    EXPECT_TRUE(IdentifyFromReply(std::span(reply).first(528)).has_value());
    EXPECT_FALSE(IdentifyFromReply(std::span(reply).first(527)).has_value());
}

}  // namespace
}  // namespace bw::platform::disk_requests
