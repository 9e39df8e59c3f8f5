// The privacy filter over a machine that answers in its own terms: every typed serial reads "--",
// the host name is masked in the texts beside it and the install time keeps only its day, in the
// answers and in a recording of them.
#include <gtest/gtest.h>

#include "platform/snapshot/snapshot_io.h"
#include "platform/storage_descriptor.h"
#include "privacy/private_platform.h"
#include "record/record.h"
#include "unit/probes/fake_disks.h"

namespace bw::privacy {
namespace {

using platform::MachineText;
using platform::TextEncoding;

MachineText Utf8(std::string bytes) { return {std::move(bytes), TextEncoding::Utf8}; }

snapshot::Machine LinuxMachine() {
    snapshot::Machine m;
    m.json.version = 2;
    m.json.computer_name = "devbox";
    m.json.os = snapshot::OsRecord{};
    m.json.os->linux_release = platform::LinuxRelease{"Debian", "x86_64", "6.1.0-devbox", "debian", "12"};
    m.json.answers = snapshot::AnswersRecord{};
    m.json.answers->install_time = 1707350400 + 3723;  // 8 February 2024, 01:02:03 UTC
    m.json.answers->firmware.named = platform::FirmwareIdentity::Named{
        .vendor = Utf8("Acme"), .version = Utf8("devbox 1.2"), .release_date = std::nullopt};
    m.json.answers->video = platform::VideoAdapter{.name = Utf8("GPU of devbox"), .memory_bytes = 1u << 30, .modes = {}};
    m.json.answers->disks = {
        {.drive = 0, .device = "nvme0n1", .vendor = std::nullopt, .model = Utf8("SSD 1"), .revision = Utf8("3B2Q"),
         .firmware = std::nullopt, .serial = Utf8("S4EVNX0R123456"), .size_bytes = 512'110'190'592, .buffer_bytes = 0},
        {.drive = 1, .device = "sda", .vendor = Utf8("ATA"), .model = Utf8("devbox disk"), .revision = std::nullopt,
         .firmware = Utf8("devbox FW"), .serial = std::nullopt, .size_bytes = 1, .buffer_bytes = 0},
    };
    return m;
}

TEST(PrivateAnswers, TypedSerialsAndTheHostNameAreMasked) {
    const snapshot::Machine machine = LinuxMachine();
    auto holder = MakePrivatePlatform(snapshot::MakeSnapshotPlatform(machine));
    platform::MachineAnswers& answers = holder->Get().answers;
    const auto disks = answers.Disks();
    ASSERT_TRUE(disks && disks->size() == 2);
    EXPECT_EQ((*disks)[0].serial, Utf8("--"));
    EXPECT_FALSE((*disks)[1].serial);  // none stays none
    EXPECT_EQ((*disks)[1].model.bytes, "-- disk");
    EXPECT_EQ((*disks)[1].firmware, Utf8("-- FW"));
    EXPECT_EQ((*disks)[0].revision, Utf8("3B2Q"));
    EXPECT_EQ(answers.Firmware().named->version, Utf8("-- 1.2"));
    EXPECT_EQ(answers.Video()->name.bytes, "GPU of --");
    EXPECT_EQ(answers.InstallTime(), 1707350400u);  // the day, not the second

    // What a recording through the filter keeps.
    const snapshot::Machine recorded = record::RecordMachine(holder->Get());
    ASSERT_TRUE(recorded.json.answers);
    EXPECT_EQ(recorded.json.answers->disks, *disks);
    const std::string text = snapshot::MachineJsonText(recorded.json);
    EXPECT_EQ(text.find("S4EVNX0R123456"), std::string::npos) << text;
    EXPECT_EQ(text.find("devbox"), std::string::npos) << text;
}

// A Windows recording's disks, answered from its storage requests: a serial that says something reads
// "--" whether the descriptor or IDENTIFY gave it; a blank or absent one stays as it was.
TEST(PrivateAnswers, StorageRequestSerialsAreMaskedWhereTheySaySomething) {
    snapshot::Machine m;
    m.json.computer_name = "devbox";
    const auto descriptor = [](std::optional<std::string> serial) {
        return snapshot::StorageDescriptorTexts{false, "ATA", "devbox disk", "1.0", std::move(serial)};
    };
    const auto identify = [](std::string_view serial) {
        return testing::IdentifyBuilder().Text(10, 19, serial).Text(27, 46, "devbox model").Bytes();
    };
    m.json.disks = std::vector<snapshot::DiskRecord>{
        {.drive = 0, .descriptor = descriptor(platform::SerialInDriverForm("WD-WMAJ91234567")), .size = 1, .identify = {}},
        {.drive = 1, .descriptor = descriptor(std::nullopt), .size = 1, .identify = {}},
        {.drive = 2, .descriptor = descriptor(std::nullopt), .size = 1, .identify = identify("SN42")},
        {.drive = 3, .descriptor = descriptor(std::nullopt), .size = 1, .identify = identify("")},
    };
    auto holder = MakePrivatePlatform(snapshot::MakeSnapshotPlatform(m));
    const auto disks = holder->Get().answers.Disks();
    ASSERT_TRUE(disks && disks->size() == 4);
    const std::pair<std::string_view, std::string_view> want[] = {
        {"-- disk", "--"}, {"-- disk", ""}, {"-- model", "--"}, {"-- model", " "}};
    for (std::size_t i = 0; i < 4; ++i) {
        const platform::DiskAnswer& d = (*disks)[i];
        EXPECT_EQ(d.model.bytes, want[i].first) << i;
        ASSERT_TRUE(d.serial) << i;
        EXPECT_EQ(d.serial->bytes, want[i].second) << i;
        EXPECT_EQ(d.device, platform::WindowsDrivePath(d.drive)) << i;
    }
}

}  // namespace
}  // namespace bw::privacy
