// The privacy filter as a platform: what a snapshot saved through it keeps, the host's names masked
// in the texts it hands up from the registry whatever kind of text value holds them, and the names a
// host with a domain goes by.
#include "privacy/private_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/reads.h"
#include "platform/snapshot/snapshot_io.h"
#include "privacy/serial_masks.h"
#include "record/record.h"

namespace bw::privacy {
namespace {

using namespace std::string_literals;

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

// A recorded machine named ACCT-PC7 whose registry names it in values of every kind.
constexpr std::string_view kMachine = R"({
  "computer_name": "ACCT-PC7",
  "registry": {
    "HKLM\\SOFTWARE\\Vendor": {
      "Plain": {"type": "REG_SZ", "data": "Imaged on ACCT-PC7 by IT"},
      "Expand": {"type": "REG_EXPAND_SZ", "data": "%SystemDrive%\\acct-pc7\\logs"},
      "Multi": {"type": "REG_MULTI_SZ", "hex": "414343542d50433700566f6c756d65203100616363742d7063372e6c616e0000"},
      "Bytes": {"type": "REG_BINARY", "hex": "414343542d504337"},
      "Count": {"type": "REG_DWORD", "data": 7}
    }
  }
})";

TEST(PrivatePlatform, EveryKindOfRegistryTextHasTheNameMaskedBinaryStays) {
    snapshot::Machine machine;
    machine.json = snapshot::ParseMachineJson(kMachine, "machine.json");
    auto holder = MakePrivatePlatform(snapshot::MakeSnapshotPlatform(machine));
    const auto key = holder->Get().registry.OpenLocalMachine("SOFTWARE\\Vendor");
    ASSERT_NE(key, nullptr);
    struct Case {
        const char* value;
        std::string data;
    };
    const Case cases[] = {
        {.value = "Plain", .data = "Imaged on -- by IT"},
        {.value = "Expand", .data = "%SystemDrive%\\--\\logs"},
        // Each string of the list on its own, the separators and the closing pair kept.
        {.value = "Multi", .data = "--\0Volume 1\0--.lan\0\0"s},
        {.value = "Bytes", .data = "ACCT-PC7"},
        {.value = "Count", .data = "\x07\0\0\0"s},
    };
    for (const Case& c : cases) {
        const auto v = key->Value(c.value);
        ASSERT_TRUE(v) << c.value;
        EXPECT_EQ(std::string(v->data.begin(), v->data.end()), c.data) << c.value;
    }
    EXPECT_EQ(holder->Get().system.ComputerName(), "--");
    EXPECT_EQ(holder->Get().system.HostName(), "--");
}

// The display adapter's name is a text the machine's owner may have set: the host name in it goes.
TEST(PrivatePlatform, TheDisplayAdapterNameLosesTheHostName) {
    snapshot::Machine m;
    m.json.computer_name = "ACCT-PC7";
    m.json.display = snapshot::DisplayRecord{.adapter = "acct-pc7 Basic Display", .modes = {}};
    auto holder = MakePrivatePlatform(snapshot::MakeSnapshotPlatform(m));
    EXPECT_EQ(holder->Get().display.AdapterName(), "-- Basic Display");
}

// A Linux computer name is the host name cut to 15 characters: with a domain, neither it nor the
// full name is the bare host name, which is masked as well.
TEST(HostNamesOf, AHostNameWithADomainIsMaskedWholeAndByItsFirstLabel) {
    const std::vector<std::string> names = HostNamesOf("buildhost.corp.", "buildhost.corp.example.org");
    EXPECT_EQ(names, (std::vector<std::string>{"buildhost.corp.example.org", "buildhost.corp.", "buildhost"}));
    struct Case {
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        {.text = "6.1.0-18-amd64 #1 SMP buildhost", .masked = "6.1.0-18-amd64 #1 SMP --"},
        {.text = "Debian (BUILDHOST.corp.example.org)", .masked = "Debian (--)"},
        {.text = "buildhosts", .masked = "buildhosts"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskHostNames(c.text, names), c.masked) << c.text;
    // Without a domain the first label is the name itself, listed once.
    EXPECT_EQ(HostNamesOf("box", "box"), (std::vector<std::string>{"box"}));
}

}  // namespace
}  // namespace bw::privacy
