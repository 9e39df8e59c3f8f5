// The private platform over a recorded machine: what a snapshot saved through it keeps.
#include "privacy/private_platform.h"

#include <gtest/gtest.h>

#include "platform/reads.h"
#include "platform/snapshot/snapshot_io.h"
#include "record/record.h"

namespace bw::privacy {
namespace {

// The report shows the day of the installation; a private snapshot keeps no more than that day.
TEST(PrivatePlatform, TheInstallDateKeepsOnlyItsDay) {
    snapshot::Machine m;
    constexpr std::uint32_t kSeconds = 1701345678;  // 2023-11-30 12:01:18
    m.json.registry[std::string(platform::reads::kCurrentVersionKey)][std::string(platform::reads::kInstallDate)] =
        platform::RegValue{platform::RegType::Dword, {kSeconds & 0xFF, (kSeconds >> 8) & 0xFF, (kSeconds >> 16) & 0xFF, kSeconds >> 24}};
    auto filtered = MakePrivatePlatform(snapshot::MakeSnapshotPlatform(m));
    const snapshot::Machine saved = record::RecordMachine(filtered->Get());
    const auto key = saved.json.registry.find(std::string(platform::reads::kCurrentVersionKey));
    ASSERT_NE(key, saved.json.registry.end());
    const auto value = key->second.find(std::string(platform::reads::kInstallDate));
    ASSERT_NE(value, key->second.end());
    const auto& d = value->second.data;
    ASSERT_EQ(d.size(), 4u);
    const std::uint32_t kept = d[0] | d[1] << 8 | d[2] << 16 | static_cast<std::uint32_t>(d[3]) << 24;
    EXPECT_EQ(kept, kSeconds - kSeconds % 86400);
}

// The disk's IDENTIFY data goes through the same host names as every text: a model text naming
// the machine keeps its place with the name masked.
TEST(PrivatePlatform, TheDiskModelTextLosesTheHostName) {
    snapshot::Machine m;
    m.json.computer_name = "VMHOST1";
    std::vector<std::uint8_t> identify(512, 0);
    const std::string model = "vmhost1 Virtual Disk";
    for (std::size_t i = 0; i < 40; ++i) identify[2 * 27 + (i ^ 1)] = static_cast<std::uint8_t>(i < model.size() ? model[i] : ' ');
    m.json.disks = std::vector<snapshot::DiskRecord>{{.drive = 0, .descriptor = {}, .size = 1 << 30, .identify = identify}};
    auto filtered = MakePrivatePlatform(snapshot::MakeSnapshotPlatform(m));
    const snapshot::Machine saved = record::RecordMachine(filtered->Get());
    ASSERT_TRUE(saved.json.disks && saved.json.disks->size() == 1u && (*saved.json.disks)[0].identify);
    const auto& kept = *(*saved.json.disks)[0].identify;
    std::string shown;  // ATA order: the first character of each pair in the high byte
    for (std::size_t i = 0; i < 40; ++i) shown.push_back(static_cast<char>(kept[2 * 27 + (i ^ 1)]));
    EXPECT_EQ(shown, "-- Virtual Disk" + std::string(25, ' '));
}

}  // namespace
}  // namespace bw::privacy
