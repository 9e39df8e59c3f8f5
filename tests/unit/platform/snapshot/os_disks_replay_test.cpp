// A recorded machine answers the disk and OS probes as the machine it was recorded from.
#include <gtest/gtest.h>

#include "osinfo/windows_version.h"
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "platform/storage_descriptor.h"
#include "platform/requested_disks.h"
#include "record/record.h"
#include "unit/probes/os_disks_platform.h"

namespace bw::snapshot {
namespace {

using Live = testing::OsDisksPlatform;

// Compares what the disk probe makes of each backend, not the raw records. Both sides get the same
// text encoding and flag, so a difference can come only from the disks.
void ExpectSameDisks(platform::DiskAccess& a, platform::DiskAccess& b) {
    const auto texts = platform::TextEncoding::CodePage;
    EXPECT_EQ(platform::RequestedDisks(a, texts, true), platform::RequestedDisks(b, texts, true));
}

// The drives lack different parts: one has no descriptor, another has absent text fields and
// identify data instead, and number 1 does not exist. An absent value must not come back as an
// empty one.
TEST(ReplayOsAndDisks, RecordedAnswersReplayTheSame) {
    Live live;
    live.disks.drives[0] = {platform::BuildDescriptor(true, "USB", "STICK", "1", "1"), 8, std::nullopt};
    live.disks.drives[2] = {platform::BuildDescriptor(false, " ", "20204241", "1.0", "4A4B"), 500'107'862'016,
                            std::nullopt};
    live.disks.drives[3] = {std::nullopt, 5, std::nullopt};
    live.disks.drives[4] = {platform::BuildDescriptor(false, std::nullopt, "X", std::nullopt, std::nullopt),
                            std::nullopt, testing::IdentifyBuilder().Text(27, 46, "ATA MODEL").Word(21, 8).Bytes()};
    // This record says 6.2 build 9200 while the ver text below says 10.0.19045, so the
    // descriptions are compared on a machine whose two sources disagree.
    live.os.version = platform::VersionRecord{2, true, 6, 2, 9200, "", 0x100, 1};
    live.os.architecture = 9;
    live.os.metrics[89] = 1;
    live.os.ver = "\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n";
    live.os.wine = true;

    Machine m;
    record::RecordOsAndDisks(live.platform, m);
    ASSERT_TRUE(m.json.disks);
    EXPECT_EQ(m.json.disks->size(), 4u);
    // Entries follow each other without the gap, so index 1 is drive 2. Its blank vendor is kept
    // as a blank, not trimmed away.
    EXPECT_EQ(m.json.disks->at(1).descriptor->vendor, " ");
    EXPECT_EQ(m.json.disks->at(1).descriptor->serial, "4A4B");

    auto disks = MakeDisksReplay(m);
    ExpectSameDisks(live.disks, *disks);
    auto os = MakeOsReplay(m);
    testing::FakeRegistry reg;
    // One registry serves both calls, which leaves the OS backend as the only thing that differs.
    EXPECT_EQ(osinfo::WindowsDescription(*os, reg, true), osinfo::WindowsDescription(live.os, reg, true));
    EXPECT_TRUE(os->IsWine());
    EXPECT_EQ(os->SystemMetric(89), 1);
    EXPECT_FALSE(os->Linux());
}

TEST(ReplayOsAndDisks, LinuxHostRecordsOnlyTheRelease) {
    Live live;
    live.os.linux_release = platform::LinuxRelease{"Debian GNU/Linux 12 (bookworm)", "x86_64", "6.1.0-18-amd64", "debian", "12"};
    Machine m;
    record::RecordOsAndDisks(live.platform, m);
    auto os = MakeOsReplay(m);
    // Stops the test before the empty optional would be dereferenced.
    ASSERT_TRUE(os->Linux());
    EXPECT_EQ(os->Linux()->kernel, "6.1.0-18-amd64");
    EXPECT_FALSE(os->Version());
    EXPECT_FALSE(os->IsWine());
}

// A machine without these sections still gives usable backends that answer with nothing.
TEST(ReplayOsAndDisks, MissingSectionsFindNothing) {
    Machine m;
    auto disks = MakeDisksReplay(m);
    auto os = MakeOsReplay(m);
    EXPECT_TRUE(platform::RequestedDisks(*disks, platform::TextEncoding::CodePage, true).empty());
    EXPECT_FALSE(os->Version());
    EXPECT_FALSE(os->CaptureVer());
    m.json.os.emplace();
    m.json.os->comspec = true;
    // Made anew after the change, so the result does not depend on when a replay reads its
    // machine. A command interpreter without recorded ver output gives just a line end, unlike the
    // missing value above.
    auto os2 = MakeOsReplay(m);
    EXPECT_EQ(os2->CaptureVer(), "\r\n");
}

}  // namespace
}  // namespace bw::snapshot
