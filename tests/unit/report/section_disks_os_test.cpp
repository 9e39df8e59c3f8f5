/*
 * Feeds hand-made disks and operating system answers through the gathering step and then the
 * rendering step, and compares the report text to the last character. A case first fills the fakes
 * in a Rig and then calls one of its Compose methods, which gathers from them at that moment and
 * appends to the rig's report. Cases about one disk's line or its path skip the section and call
 * DiskLine or GatherDisks directly.
 */
#include <gtest/gtest.h>

#include "../probes/os_disks_platform.h"
#include "platform/null_backends.h"
#include "platform/storage_descriptor.h"
#include "report/gather.h"
#include "report/render.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

using platform::BuildDescriptor;

// A platform whose disks, OS and registry are hand-made; the rest is inert.
struct Rig : testing::OsDisksPlatform {
    // Sections are appended, so this word must survive in front of them. It also makes an omitted
    // section visible, because then nothing else is there.
    std::string report = "before";
    TextStyle style;

    void ComposeDisks() { RenderDisks(report, GatherDisks(platform), style); }
    // The gathered install date is replaced by the argument, so a case decides by itself whether
    // the date line appears. Left out, it means no date.
    void ComposeOperatingSystem(std::optional<CivilDate> install_date = std::nullopt) {
        OperatingSystemFacts facts = GatherOperatingSystem(platform.os, platform.registry);
        facts.install_date = install_date;
        RenderOperatingSystem(report, facts, style);
    }
};

// The texts are always set, even when empty, so these answers exercise empty texts and not missing
// ones; only the revision is unset.
platform::DiskAnswer Disk(std::int64_t size, std::uint64_t buffer, std::string vendor, std::string model,
                          std::string firmware, std::string serial) {
    const auto text = [](std::string bytes) { return platform::MachineText{std::move(bytes), platform::TextEncoding::CodePage}; };
    return {.drive = 0,
            .device = {},
            .vendor = text(std::move(vendor)),
            .model = text(std::move(model)),
            .revision = std::nullopt,
            .firmware = text(std::move(firmware)),
            .serial = text(std::move(serial)),
            .size_bytes = size,
            .buffer_bytes = buffer};
}

TEST(DiskLine, UnitsVendorFirmwareAndSerial) {
    // Sizes use decimal units and buffers binary ones, both cut and not rounded: 9'999'999'999 /
    // 1'000'000 gives 9999 MB, and 1'048'575 / 1024 gives 1023 KB. The switch to GB comes at
    // exactly 10'000'000'000 bytes, the one to MB for buffers at 1'048'576. For 0x1'0000'0400 the
    // low 32 bits are 0x400, which is 1 KB.
    const std::pair<platform::DiskAnswer, std::string_view> cases[] = {
        {Disk(500'107'862'016, 16'777'216, "", "ACME HD500", "1.0", "AB12"), "500 GB; buffer 16 MB; ACME HD500 1.0; s/n AB12"},
        {Disk(8'000'000'000, 0, "", "M", "", ""), "8000 MB; M"},
        {Disk(9'999'999'999, 0, "", "M", "", ""), "9999 MB; M"},
        {Disk(10'000'000'000, 0, "", "M", "", ""), "10 GB; M"},
        {Disk(0, 524'288, "", "M", "", ""), "0 MB; buffer 512 KB; M"},
        {Disk(0, 1'048'575, "", "M", "", ""), "0 MB; buffer 1023 KB; M"},
        {Disk(0, 1'048'576, "", "M", "", ""), "0 MB; buffer 1 MB; M"},
        {Disk(0, 0x1'0000'0400, "", "M", "", ""), "0 MB; buffer 1 KB; M"},  // low 32 bits only
        {Disk(0, 0x8000'0000, "", "M", "", ""), "0 MB; M"},                 // negative as 32 bits
        {Disk(0, 0, " ", "M", "", ""), "0 MB; M"},                          // a lone blank vendor
        {Disk(0, 0, "ATA", "M", "", ""), "0 MB; ATA M"},
        {Disk(0, 0, "", "M", "", "  SN 7  "), "0 MB; M; s/n SN 7"},
        {Disk(0, 0, "", "M", "", "Ulemulem"), "0 MB; M"},
    };
    for (const auto& [disk, line] : cases) EXPECT_EQ(DiskLine(GatherDisk(disk), {}), line);
}

// A system that answers with its disks (Linux), naming them or not.
class NamedDisks final : public platform::MachineAnswers {
public:
    explicit NamedDisks(std::vector<platform::DiskAnswer> disks) : disks_(std::move(disks)) {}
    platform::FirmwareIdentity Firmware() override { return {}; }
    std::optional<std::uint64_t> InstallTime() override { return std::nullopt; }
    std::optional<platform::VideoAdapter> Video() override { return std::nullopt; }
    // Returns a copy, so the same object can be asked more than once.
    std::optional<std::vector<platform::DiskAnswer>> Disks() override { return disks_; }

private:
    std::vector<platform::DiskAnswer> disks_;
};

// Each disk by its path: the block device's where the system names it, the drive number's on
// Windows, none from a Linux recording of the older form, which kept no name.
TEST(DisksSection, EachDiskByItsPath) {
    Rig rig;
    rig.disks.drives[2] = {BuildDescriptor(false, std::nullopt, "M", std::nullopt, std::nullopt), 1, std::nullopt};
    EXPECT_EQ(GatherDisks(rig.platform).at(0).device, "\\\\.\\PhysicalDrive2");
    // The same drive 2 as above: once the system counts as Linux, a Windows path would be wrong
    // for it, and there is no device name to use instead.
    rig.os.linux_release = platform::LinuxRelease{"Debian", "x86_64", "6.1.0", "debian", "12"};
    EXPECT_EQ(GatherDisks(rig.platform).at(0).device, "");

    const auto answer = [](unsigned drive, std::string device) {
        platform::DiskAnswer disk;
        disk.drive = drive;
        disk.device = std::move(device);
        return disk;
    };
    NamedDisks answers({answer(0, "nvme0n1"), answer(1, "")});
    platform::Platform linux_host{rig.system, rig.desktop, rig.smbios, rig.cpu,  rig.memory,   rig.display,
                                  rig.registry, rig.rom,   rig.disks,  rig.os,   rig.topology, answers};
    const std::vector<DiskFacts> disks = GatherDisks(linux_host);
    ASSERT_EQ(disks.size(), 2U);
    // The system gives the bare name and "/dev/" is put in front. An empty name must stay empty
    // and not turn into a lone "/dev/".
    EXPECT_EQ(disks[0].device, "/dev/nvme0n1");
    EXPECT_EQ(disks[1].device, "");
}

TEST(DisksSection, OneDiskWithIdentify) {
    Rig rig;
    // The descriptor and the IDENTIFY data disagree on model, firmware and serial, and the line
    // must follow IDENTIFY. Words 100 and 101, low word first, hold 0x3A386030 = 976'773'168
    // sectors, which at 512 bytes each is the same 500'107'862'016 as the size given. Word 21 is
    // 0x8000 = 32768 sectors of 512 bytes, a 16 MB buffer.
    rig.disks.drives[0] = {BuildDescriptor(false, "ACME", "DESC MODEL", "9", "4241"), 500'107'862'016,
                           testing::IdentifyBuilder()
                               .Word(83, 0x0400).Word(100, 0x6030).Word(101, 0x3A38).Word(21, 0x8000)
                               .Text(27, 46, "ACME HD500").Text(23, 26, "1.0").Text(10, 19, "AB12")
                               .Bytes()};
    rig.ComposeDisks();
    EXPECT_EQ(rig.report, "before\r\n\r\nDISK\r\n500 GB; buffer 16 MB; ACME HD500 1.0; s/n AB12.");
}

TEST(DisksSection, RemovableFirstThenTwoFixedDisks) {
    Rig rig;
    rig.disks.drives[0] = {BuildDescriptor(true, "USB", "STICK", "1", std::nullopt), 1, std::nullopt};
    // Without IDENTIFY data the line falls back on the descriptor. Its serial is hex text with the
    // characters of each pair swapped: 3132 reads "12" and is shown as "21". The revision "01"
    // does not appear in the line.
    rig.disks.drives[1] = {BuildDescriptor(false, "WDC", "WD10", "01", "3132"), 1'000'204'886'016, std::nullopt};
    // Neither the drive nor its IDENTIFY data states a size, so the line says 0 MB and the disk is
    // still listed. The removable drive is skipped, but two disks remain, hence the plural
    // heading.
    rig.disks.drives[2] = {BuildDescriptor(false, std::nullopt, "SSD", std::nullopt, std::nullopt), std::nullopt,
                           testing::IdentifyBuilder().Text(27, 46, "SSD ATA").Bytes()};
    rig.ComposeDisks();
    EXPECT_EQ(rig.report, "before\r\n\r\nDISKS\r\n1000 GB; WDC WD10; s/n 21;\r\n0 MB; SSD ATA.");
}

TEST(DisksSection, NoDiskNoSection) {
    Rig rig;
    // A removable drive alone leaves nothing to list, so not even the heading or its line breaks
    // may be written.
    rig.disks.drives[0] = {BuildDescriptor(true, "USB", "STICK", "1", std::nullopt), 1, std::nullopt};
    rig.ComposeDisks();
    EXPECT_EQ(rig.report, "before");
}

TEST(DisksSection, RussianUnits) {
    Rig rig;
    rig.style.russian = true;
    rig.disks.drives[0] = {BuildDescriptor(false, std::nullopt, "M", std::nullopt, std::nullopt), 8'000'000'000, std::nullopt};
    // The IDENTIFY data has no sector count, and the line shows 0 and not the 20'000'000'000 given
    // beside it. The buffer is 0x0400 = 1024 sectors of 512 bytes, or 512 KB.
    rig.disks.drives[3] = {BuildDescriptor(false, std::nullopt, "N", std::nullopt, std::nullopt), 20'000'000'000,
                           testing::IdentifyBuilder().Text(27, 46, "N").Word(21, 0x0400).Bytes()};
    rig.ComposeDisks();
    // Nothing is put between a number and its unit, or between the unit and the buffer word, so
    // whatever separates them in the report is part of the vocabulary's words.
    std::string expected = "before\r\n\r\n" + std::string(Say(Word::Disks, true)) + "\r\n8000" +
                           std::string(Say(Word::MB, true)) + "; M;\r\n0" + std::string(Say(Word::MB, true)) +
                           std::string(Say(Word::Buffer, true)) + " 512" + std::string(Say(Word::KB, true)) + "; N.";
    EXPECT_EQ(rig.report, expected);
}

platform::VersionRecord XpProfessional() {
    platform::VersionRecord v;
    v.platform_id = 2;
    v.extended = true;
    v.major = 5;
    v.minor = 1;
    v.build = 2600;
    v.service_pack = "Service Pack 3";
    v.suite_mask = 0x100;
    v.product_type = 1;
    return v;
}

TEST(OperatingSystemSection, WindowsLineInstallDateAndWine) {
    Rig rig;
    rig.os.version = XpProfessional();
    rig.os.architecture = 0;
    rig.os.wine = true;
    // The date follows this pattern, so 2011, 3, 13 becomes 13.03.2011 with the month padded to
    // two digits.
    rig.style.locale.short_date = "dd.MM.yyyy";
    // Emptied so that the expected text begins with the section's own line breaks.
    rig.report.clear();
    rig.ComposeOperatingSystem(CivilDate{2011, 3, 13});
    EXPECT_EQ(rig.report,
              "\r\n\r\nOPERATING SYSTEM\r\nMicrosoft Windows XP Professional 5.1.2600 Service Pack 3.\r\n"
              "Date of installation or a landmark upgrade: 13.03.2011.\r\nThat's Linux in fact.");
}

TEST(OperatingSystemSection, UnknownVersionWithoutDateOrWine) {
    Rig rig;
    rig.report.clear();
    rig.style.russian = true;
    // No version was set in the rig. The heading follows the language, but "unknown" is expected
    // in English even with Russian chosen. The line breaks around the heading are part of the
    // vocabulary word.
    rig.ComposeOperatingSystem();
    EXPECT_EQ(rig.report, std::string(Say(Word::OsHeader, true)) + "unknown.");
}

TEST(OperatingSystemSection, LinuxLineFromReleaseAndKernel) {
    // The width comes from the machine string alone: x86_64 and aarch64 give 64-bit, i686 gives
    // 32-bit. The kernel text says amd64 in all three rows and must not sway it.
    const std::pair<std::string, std::string_view> machines[] = {
        {"x86_64", "Debian GNU/Linux 12 (bookworm) 64-bit 6.1.0-18-amd64"},
        {"aarch64", "Debian GNU/Linux 12 (bookworm) 64-bit 6.1.0-18-amd64"},
        {"i686", "Debian GNU/Linux 12 (bookworm) 32-bit 6.1.0-18-amd64"},
    };
    for (const auto& [machine, line] : machines) {
        Rig rig;
        rig.report.clear();
        rig.os.linux_release = platform::LinuxRelease{"Debian GNU/Linux 12 (bookworm)", machine, "6.1.0-18-amd64", "debian", "12"};
        rig.os.wine = true;  // a Linux host is never "running on Wine"
        // The rig's style is untouched, and its default date pattern puts the month first without
        // padding, so January 2 is written 1/2/2024.
        rig.ComposeOperatingSystem(CivilDate{2024, 1, 2});
        EXPECT_EQ(rig.report, "\r\n\r\nOPERATING SYSTEM\r\n" + std::string(line) +
                                  ".\r\nDate of installation or a landmark upgrade: 1/2/2024.");
    }
}

}  // namespace
}  // namespace bw::report
