// The Linux backend over a made-up root: the files an ordinary user can read of a laptop and its
// disks, and the report composed from them.
#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>
#include <filesystem>
#include <fstream>

#include "platform/backends.h"
#include "platform/linux/firmware_table_refusal.h"
#include "platform/null_backends.h"
#include "report/gather.h"
#include "report/render_json.h"
#include "report/run_sequence.h"
#include "unit/support/as_ordinary_user.h"
#include "unit/support/kernel_cpu_files.h"
#include "unit/support/temp_folder.h"

namespace bw::platform {
namespace {

namespace fs = std::filesystem;

using testing::AsOrdinaryUser;

class LinuxTree : public ::testing::Test {
protected:
    void SetUp() override {
        // Reachable by the ordinary user the tests act as.
        fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    }

    // The length comes from the view, so a text with NUL bytes inside is written whole. The mode
    // is set last, since a file without permissions could no longer be opened for writing by an
    // ordinary user.
    void Write(const fs::path& relative, std::string_view bytes, bool root_only = false) {
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        const auto readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
        // Root-only means no permission bits at all: root reads such a file regardless, while an
        // ordinary user is refused even as its owner. The readable mode is set explicitly, so the
        // umask of the test run has no say.
        fs::permissions(p, root_only ? fs::perms::none : readable);
    }

    // The identity files as the kernel writes them, one text and a line break each.
    void WriteDmiId(const std::vector<std::pair<std::string, std::string>>& files) {
        // The three serial files (product, board and chassis) are closed to ordinary users; the
        // other identity files are open to everyone.
        for (const auto& [name, text] : files) Write(fs::path("sys/class/dmi/id") / name, text + "\n", name.ends_with("serial"));
    }

    // A relative target is resolved from the folder that holds the link, not from the root or the
    // working directory. From sys/block/vda, for example, "../../devices" leads to sys/devices. An
    // existing entry of the same name makes the call throw.
    void Link(const fs::path& relative, const fs::path& target) {
        fs::create_directories((root_ / relative).parent_path());
        fs::create_symlink(target, root_ / relative);
    }

    // A PCI function below the root, with its bus link as the kernel makes it.
    void PciFunction(const std::string& address, const std::string& vendor, const std::string& device,
                     const std::string& class_code) {
        // The function's own folder holds the files; the entry under sys/bus/pci/devices is only a
        // link back to it. Both links climb three levels to reach sys, so their targets depend on
        // the depth of this path.
        const fs::path folder = fs::path("sys/devices/pci0000:00") / address;
        Write(folder / "vendor", vendor + "\n");
        Write(folder / "device", device + "\n");
        Write(folder / "class", class_code + "\n");
        fs::create_directories(root_ / "sys/bus/pci/devices");
        Link(folder / "subsystem", "../../../bus/pci");
        Link(fs::path("sys/bus/pci/devices") / address, fs::path("../../../devices/pci0000:00") / address);
    }

    // The backends of one platform under the made-up root, sharing their readings as the live
    // platform's do.
    Backends LinuxBackends(AnsiCodePage code_page) {
        NativeSettings settings{root_.string(), code_page};
        settings.shared = MakeSharedReadings(settings);
        Backends b = InertBackends();
        b.system = MakeNativeSystemInfo(settings);  // it says the texts are UTF-8
        b.smbios = MakeNativeSmbiosSource(settings);
        b.registry = MakeNativeRegistry(settings);
        b.display = MakeNativeDisplay(settings);
        b.disks = MakeNativeDisks(settings);
        b.os = MakeNativeOsVersion(settings);
        b.topology = MakeNativeProcessorTopology(settings);
        b.answers = MakeNativeAnswers(settings);
        return b;
    }

    // Declared before root_, which is initialised from it: members are initialised in the order of
    // their declaration.
    testing::TempFolder folder_{"bw-linux"};
    const fs::path root_ = folder_.Path();
};

// Chassis type 10 is a notebook in SMBIOS, the source of the first word in the computer line. The
// product and the chassis carry the same serial, so one search of the report covers both.
const std::vector<std::pair<std::string, std::string>> kLaptop = {
    {"bios_vendor", "LENOVO"},         {"bios_version", "N2HET77W (1.60 )"}, {"bios_date", "02/06/2024"},
    {"bios_release", "1.60"},          {"sys_vendor", "LENOVO"},             {"product_name", "20QDS3E200"},
    {"product_version", "ThinkPad X1 Carbon 7th"}, {"product_serial", "PF1ABCDE"},
    {"board_vendor", "LENOVO"},        {"board_name", "20QDS3E200"},         {"board_version", "SDK0J40697 WIN"},
    {"board_serial", "L1HF9C8001X"},   {"chassis_vendor", "LENOVO"},         {"chassis_type", "10"},
    {"chassis_version", "None"},       {"chassis_serial", "PF1ABCDE"},
};

TEST_F(LinuxTree, WithoutTheFirmwareTableTheIdentityFilesMakeTheComputerLinesAndSayingSo) {
    // The explicit length keeps the trailing NULs, which a plain literal would lose.
    Write("sys/firmware/dmi/tables/smbios_entry_point", std::string("_SM3_\0\0\0", 8), true);
    Write("sys/firmware/dmi/tables/DMI", std::string(16, '\0'), true);
    WriteDmiId(kLaptop);
    // The literal is cut after \xA9 because the b that follows is a hexadecimal digit and would be
    // taken into the escape. The two bytes C3 A9 are one letter in UTF-8 and are expected below as
    // the single byte E9 of Windows-1252.
    Write("etc/os-release", "NAME=Debian\nPRETTY_NAME=\"D\xC3\xA9" "bian GNU/Linux 13 (trixie)\"\n");
    // The identity files describe no processor: the kernel's files, which every user reads, do.
    const testing::KernelMachine laptop{.packages = 1, .cores = 4, .threads_per_core = 2,
                                        .caches = {{1, "Data", "32K", 1}, {1, "Instruction", "32K", 1},
                                                   {2, "Unified", "256K", 1}, {3, "Unified", "8M", 0}},
                                        .base_khz = 1800000};
    for (const auto& [name, text] : testing::KernelCpuFiles(laptop)) Write(fs::path("sys/devices/system/cpu") / name, text);

    auto holder = HoldBackends(LinuxBackends(AnsiCodePage::Windows1252));
    std::string report, note;
    {
        // The ordinary identity lasts to the end of this block, so the reads happen under it and
        // the comparisons after it. The backends were made before, so the refusal expected below
        // can only arise if the table is opened when the report is composed.
        const AsOrdinaryUser user;
        if (!user.Reaches(root_)) GTEST_SKIP() << "cannot act as an ordinary user here";
        report = report::ComposeReport(holder->Get(), false);
        // Asked after the report, because the note tells how the reading of the table went.
        note = holder->Get().smbios.AccessNote();
    }
    EXPECT_EQ(note, "firmware table needs root; using the system's DMI identity files");
    EXPECT_NE(report.find("\r\nNotebook LENOVO 20QDS3E200 ThinkPad X1 Carbon 7th\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find("\r\nBIOS\r\nLENOVO N2HET77W (1.60 )\r\n02/06/2024"), std::string::npos) << report;
    EXPECT_NE(report.find("D\xE9" "bian GNU/Linux 13 (trixie)"), std::string::npos) << report;
    // Root's files are absent, not guessed: no serial anywhere.
    EXPECT_EQ(report.find("s/n"), std::string::npos) << report;
    // Looks for the value itself as well, in case a serial is printed without its label.
    EXPECT_EQ(report.find("PF1ABCDE"), std::string::npos);
    // The board line stands beside the socket sentence, which needs a processor structure: the
    // identity files describe none, and the kernel's figures make no board sentence.
    EXPECT_EQ(report.find("Base Board"), std::string::npos) << report;
    // The figures follow from the machine above: 4 cores with 2 threads each make 8 threads, 4 x
    // (32 + 32) KB make 256 KB of L1, 4 x 256 KB make 1024 KB of L2, and the 8 MB of L3 count
    // once. 1800000 kHz become 1800 MHz. Running on into MEMORY shows that nothing else is printed
    // between.
    EXPECT_NE(report.find(" at 1800 MHz.\r\nCore count: 4; cores enabled: 4; threads count: 8.\r\n"
                          "L1 Cache: 256 KB. L2 Cache: 1024 KB. L3 Cache: 8192 KB.\r\n\r\nMEMORY"),
              std::string::npos)
        << report;
}

// Nothing has to be refused here, so the test needs no change of user and gives the same result
// with or without root.
TEST_F(LinuxTree, AReadableTableIsTakenAsItStandsAndTheIdentityFilesAreNotRead) {
    // A 3.0 entry point and a table of one type-1 structure, readable by everyone.
    std::string ep(24, '\0');
    ep.replace(0, 5, "_SM3_");
    // Byte 6 is the entry point's own length, 0x18 or 24, the size of the string; bytes 7 and 8
    // are the major and minor version.
    ep[6] = 0x18, ep[7] = 3, ep[8] = 0;
    // The type-1 structure has 8 formatted bytes: string 1 is the maker, string 2 the product, and
    // the zeros name no version or serial. Its strings end with an empty one, 13 bytes in all, and
    // the type-127 structure that closes the table adds 6, which makes 27. The literal is cut
    // before Acme because A is a hexadecimal digit.
    const std::string table("\x01\x08\x00\x00\x01\x02\x00\x00" "Acme\0Rocket\0\0" "\x7F\x04\x01\x00\0\0", 27);
    // The low byte of a 32-bit size field; 27 fits in it, and the three bytes above stay zero.
    ep[12] = static_cast<char>(table.size());
    Write("sys/firmware/dmi/tables/smbios_entry_point", ep);
    Write("sys/firmware/dmi/tables/DMI", table);
    WriteDmiId(kLaptop);

    auto holder = HoldBackends(LinuxBackends(AnsiCodePage::Windows1252));
    const std::string report = report::ComposeReport(holder->Get(), false);
    EXPECT_EQ(holder->Get().smbios.AccessNote(), "");
    EXPECT_NE(report.find("\r\nAcme Rocket\r\n"), std::string::npos) << report;
    // The table has no chassis structure, so this word could only come from the chassis_type
    // identity file.
    EXPECT_EQ(report.find("Notebook"), std::string::npos) << report;
}

// Both files are closed and no identity file stands in, so there is no table to return. The
// one-byte contents are never reached by the ordinary user.
TEST_F(LinuxTree, NoTableAndNoIdentityFilesLeavesTheNoteOfToday) {
    Write("sys/firmware/dmi/tables/DMI", "x", true);
    Write("sys/firmware/dmi/tables/smbios_entry_point", "x", true);
    auto source = MakeNativeSmbiosSource({root_, AnsiCodePage::Windows1252});
    const AsOrdinaryUser user;
    if (!user.Reaches(root_)) GTEST_SKIP() << "cannot act as an ordinary user here";
    EXPECT_FALSE(source->RawTable());
    // The path in the note is the entry point's although both files are closed: it is the first
    // refusal that is reported.
    EXPECT_EQ(source->AccessNote(), "reading the firmware tables needs root (" + (root_ / "sys/firmware/dmi/tables/smbios_entry_point").string() +
                                        ": Permission denied)");
}

TEST_F(LinuxTree, ATableThatCannotBeReadForAnotherReasonSaysWhyAndWhatStoodIn) {
    Write("sys/firmware/dmi/tables/smbios_entry_point", "_SM3_");
    // A folder can be opened for reading, but reading from it fails with EISDIR for root as well,
    // so this case needs no ordinary user.
    fs::create_directories(root_ / "sys/firmware/dmi/tables/DMI");  // reading it fails: a folder
    WriteDmiId({{"board_name", "X570"}});
    auto source = MakeNativeSmbiosSource({root_, AnsiCodePage::Windows1252});
    // A single identity file, here the board name, is enough for a block to be made.
    EXPECT_TRUE(source->RawTable());
    EXPECT_EQ(source->AccessNote(), "cannot read " + (root_ / "sys/firmware/dmi/tables/DMI").string() +
                                        ": Is a directory; using the system's DMI identity files");
    fs::remove(root_ / "sys/firmware/dmi/tables/DMI");
    // The same source object is asked again and sees the changed tree, so neither the earlier
    // failure nor its note may be kept from one call to the next.
    EXPECT_TRUE(source->RawTable());  // no table at all: no news, the identity stands in quietly
    EXPECT_EQ(source->AccessNote(), "");
}

TEST_F(LinuxTree, IdentityTextsAndTheReleaseNameComeInTheReportsCodePage) {
    // The maker mixes a letter that only Windows-1252 has with one that only Windows-1251 has, so
    // each code page loses a different one. The BIOS maker ends in C3, the first byte of a
    // two-byte sequence that never continues.
    WriteDmiId({{"sys_vendor", "F\xC3\xBCjitsu \xD0\x9A"}, {"product_name", "Lif\xC3\xA9" "book"},
                {"bios_vendor", "\xD0\x90\xD0\x9C\xD0\x98 \xC3"}});
    // There is no etc/os-release in this tree, so the name has to be found in usr/lib, and its
    // single quotes have to be removed.
    Write("usr/lib/os-release", "PRETTY_NAME='\xD0\x90\xD1\x81\xD1\x82\xD1\x80\xD0\xB0 Linux'\n");
    // A letter the code page lacks becomes one question mark, not one for each of its bytes: the
    // five Cyrillic letters before Linux take ten bytes and give five marks. The broken byte gives
    // one mark in both code pages.
    for (const auto& [russian, computer, bios, os] :
         {std::tuple{false, "F\xFCjitsu ? Lif\xE9" "book", "??? ?", "????? Linux"},
          std::tuple{true, "F?jitsu \xCA Lif?book", "\xC0\xCC\xC8 ?", "\xC0\xF1\xF2\xF0\xE0 Linux"}}) {
        // The code page is fixed when the backends are made, so each language needs a set of its
        // own.
        auto holder = HoldBackends(LinuxBackends(russian ? AnsiCodePage::Windows1251 : AnsiCodePage::Windows1252));
        const std::string report = report::ComposeReport(holder->Get(), russian);
        EXPECT_NE(report.find(std::string("\r\n") + computer + "\r\n"), std::string::npos) << report;
        EXPECT_NE(report.find(std::string("BIOS\r\n") + bios), std::string::npos) << report;
        EXPECT_NE(report.find(std::string(os) + " "), std::string::npos) << report;
    }
}

// The JSON takes the same files' texts in the UTF-8 they hold, whatever either code page could say.
TEST_F(LinuxTree, TheJsonKeepsTheSystemsUtf8) {
    WriteDmiId({{"sys_vendor", "F\xC3\xBCjitsu \xD0\x9A"}, {"bios_vendor", "\xD0\x90\xD0\x9C\xD0\x98 \xE2\x82\xAC"}});
    Write("usr/lib/os-release", "PRETTY_NAME='\xD0\x90\xD1\x81\xD1\x82\xD1\x80\xD0\xB0 Linux \xC3'\n");
    auto holder = HoldBackends(LinuxBackends(AnsiCodePage::Utf8));
    const std::string json = report::RenderJson(
        report::GatherReport(holder->Get()),
        {.program_version = "1", .snapshot = std::nullopt, .texts = AnsiCodePage::Utf8, .snapshot_path = AnsiCodePage::Utf8});
    EXPECT_NE(json.find("\"vendor\": \"\xD0\x90\xD0\x9C\xD0\x98 \xE2\x82\xAC\""), std::string::npos) << json;
    // A byte of no UTF-8 sequence is the only change.
    EXPECT_NE(json.find("\"name\": \"\xD0\x90\xD1\x81\xD1\x82\xD1\x80\xD0\xB0 Linux ?\",\n"), std::string::npos) << json;
}

// The report for a terminal keeps every character of the system's UTF-8 texts; the clipboard's bytes
// hold what the code page can.
TEST_F(LinuxTree, ATerminalGetsEveryCharacterTheClipboardOnlyWhatItsCodePageHolds) {
    // "РЕД ОС 12 «Муром»"
    const std::string pretty = "\xD0\xA0\xD0\x95\xD0\x94 \xD0\x9E\xD0\xA1 12 \xC2\xAB\xD0\x9C\xD1\x83\xD1\x80\xD0\xBE\xD0\xBC\xC2\xBB";
    Write("etc/os-release", "ID=redos\nPRETTY_NAME=\"" + pretty + "\"\n");
    WriteDmiId({{"bios_vendor", "\xD0\x90\xD0\x9C\xD0\x98"}});
    // A driver's model in Cyrillic ("Диск"): no longer lost on its way through a storage descriptor.
    Write("sys/block/sda/size", "2048\n");
    Write("sys/block/sda/device/model", "\xD0\x94\xD0\xB8\xD1\x81\xD0\xBA 1\n");
    auto holder = HoldBackends(LinuxBackends(AnsiCodePage::Windows1252));
    const report::ReportFacts facts = report::GatherReport(holder->Get());
    for (const bool russian : {false, true}) {
        const std::string terminal = report::RenderReport(facts, {.russian = russian, .locale = {}, .utf8 = true});
        EXPECT_NE(terminal.find(pretty + " "), std::string::npos) << terminal;
        EXPECT_NE(terminal.find("BIOS\r\n\xD0\x90\xD0\x9C\xD0\x98"), std::string::npos) << terminal;
        EXPECT_NE(terminal.find("; \xD0\x94\xD0\xB8\xD1\x81\xD0\xBA 1."), std::string::npos) << terminal;
    }
    EXPECT_NE(report::RenderReport(facts, {.russian = false}).find("??? ?? 12 \xAB?????\xBB "), std::string::npos);
    EXPECT_NE(report::RenderReport(facts, {.russian = true}).find("\xD0\xC5\xC4 \xCE\xD1 12 \xAB\xCC\xF3\xF0\xEE\xEC\xBB "),
              std::string::npos);
}

// IDENTIFY DEVICE words as the ATA information page holds them after its 60 header bytes.
std::string AtaInformationPage(std::string_view model, std::string_view serial, std::string_view firmware,
                               std::uint64_t sectors) {
    // 60 header bytes and the 512 bytes of the IDENTIFY sector.
    std::string page(572, '\0');
    page[1] = static_cast<char>(0x89);
    // The page length, high byte first, without the 4 bytes up to and including itself: 0x0238 is
    // 568, and 568 + 4 is 572.
    page[2] = 0x02, page[3] = 0x38;
    page[56] = static_cast<char>(0xEC);
    // Words are stored low byte first, the reverse of the page's own length field.
    auto word = [&](unsigned i, std::uint16_t w) {
        page[60 + 2 * i] = static_cast<char>(w & 0xFF);
        page[60 + 2 * i + 1] = static_cast<char>(w >> 8);
    };
    // ATA texts put the first character of each pair in the high byte of a word, so in memory the
    // pairs stand swapped: "Sa" is stored as "aS". A short text is filled up with spaces and a
    // long one is cut at the field's width.
    auto text = [&](unsigned first, unsigned words, std::string_view t) {
        std::string padded(t);
        padded.resize(2 * words, ' ');
        for (unsigned k = 0; k < words; ++k)
            word(first + k, static_cast<std::uint16_t>(static_cast<unsigned char>(padded[2 * k]) << 8 |
                                                       static_cast<unsigned char>(padded[2 * k + 1])));
    };
    word(0, 0x0040);
    text(10, 10, serial);
    text(23, 4, firmware);
    text(27, 20, model);
    // Bit 10 announces 48-bit addressing, which gives meaning to the sector count in words 100 to
    // 103.
    word(83, 0x0400);
    // The lowest 16 bits come first: 976773168 is 0x3A386030, so word 100 holds 0x6030, word 101
    // holds 0x3A38 and the other two are zero.
    for (unsigned k = 0; k < 4; ++k) word(100 + k, static_cast<std::uint16_t>(sectors >> (16 * k)));
    return page;
}

TEST_F(LinuxTree, EachDriverNamesItsDisksWithoutRoot) {
    // eMMC: name, fwrev and serial on the card.
    Write("sys/block/mmcblk0/size", "62521344\n");
    Write("sys/block/mmcblk0/device/name", std::string("BJTD4R\0\n", 8));  // some drivers end the text in a NUL
    Write("sys/block/mmcblk0/device/fwrev", "0x0200000000000000\n");
    Write("sys/block/mmcblk0/device/serial", "0x1a2b3c4d\n");
    Write("sys/block/mmcblk0/device/manfid", "0x000015\n");
    // NVMe: the controller's model, firmware_rev and serial.
    Write("sys/block/nvme0n1/size", "1953525168\n");
    // The padding has to be trimmed, since the expected line has the separator right after the
    // name.
    Write("sys/block/nvme0n1/device/model", "Samsung SSD 980 PRO 1TB                 \n");
    Write("sys/block/nvme0n1/device/firmware_rev", "5B2QGXA7\n");
    Write("sys/block/nvme0n1/device/serial", "S5GXNF0R123456A     \n");
    // SATA behind the SCSI layer: the ATA information page holds the whole IDENTIFY answer.
    Write("sys/block/sda/size", "976773168\n");
    Write("sys/block/sda/device/vendor", "ATA     \n");
    // The SCSI layer cuts the model to 16 characters and the revision to 4; the report has to show
    // the longer texts of the information page instead.
    Write("sys/block/sda/device/model", "Samsung SSD 860 \n");
    Write("sys/block/sda/device/rev", "4B6Q\n");
    // Four header bytes, the last of them the length of the serial: 0x0F for 15 characters, 19
    // bytes in all.
    Write("sys/block/sda/device/vpd_pg80", std::string("\0\x80\0\x0F" "S3Z1NB0K123456X", 19));
    Write("sys/block/sda/device/vpd_pg89", AtaInformationPage("Samsung SSD 860 EVO 500GB", "S3Z1NB0K123456X", "RVT04B6Q", 976773168));
    // A SCSI disk: vendor, model, rev, and the unit serial number page.
    Write("sys/block/sdb/size", "67108864\n");
    Write("sys/block/sdb/device/vendor", "QEMU    \n");
    Write("sys/block/sdb/device/model", "QEMU HARDDISK   \n");
    Write("sys/block/sdb/device/rev", "2.5+\n");
    Write("sys/block/sdb/device/vpd_pg80", std::string("\0\x80\0\x07" "QM00001", 11));
    // virtio: a serial beside the disk, a bus number for a vendor; and one that names nothing.
    Write("sys/block/vda/size", "536870912\n");
    Write("sys/block/vda/serial", "overlayblk\n");
    // This number must not be printed as a maker's name: the name of this disk is expected to be
    // empty.
    Write("sys/block/vda/device/vendor", "0x1af4\n");
    Write("sys/block/vdb/size", "2097152\n");
    Write("sys/block/vdb/device/vendor", "0x1af4\n");
    // Not disks.
    Write("sys/block/loop0/size", "1024\n");
    Write("sys/block/mmcblk0boot0/size", "8192\n");
    Write("sys/block/mmcblk0rpmb/size", "8192\n");  // the eMMC's replay-protected partition
    // A removable stick, its flag ending in a NUL: removable drives are no disks of the report.
    Write("sys/block/sdc/size", "15728640\n");
    Write("sys/block/sdc/removable", std::string("1\0\n", 3));
    Write("sys/block/sdc/device/model", "USB STICK\n");
    // These entries get a device folder like real disks, so a missing folder cannot be what keeps
    // them out of the list.
    fs::create_directories(root_ / "sys/block/loop0/device");
    fs::create_directories(root_ / "sys/block/mmcblk0boot0/device");
    fs::create_directories(root_ / "sys/block/mmcblk0rpmb/device");

    auto holder = HoldBackends(LinuxBackends(AnsiCodePage::Windows1252));
    std::string report;
    {
        const AsOrdinaryUser user;
        if (!user.Reaches(root_)) GTEST_SKIP() << "cannot act as an ordinary user here";
        report = report::ComposeReport(holder->Get(), false);
    }
    // Sizes are counts of 512-byte sectors, shown in decimal units and cut, not rounded: 536870912
    // sectors are 274.88 billion bytes and read 274 GB, and 2097152 sectors read 1073 MB. Among
    // these disks only the SATA one shows its firmware revision. The lines follow the order of the
    // names, and the last ends in a full stop.
    EXPECT_NE(report.find("\r\n\r\nDISKS\r\n"
                          "32 GB; BJTD4R; s/n 0x1a2b3c4d;\r\n"
                          "1000 GB; Samsung SSD 980 PRO 1TB; s/n S5GXNF0R123456A;\r\n"
                          "500 GB; Samsung SSD 860 EVO 500GB RVT04B6Q; s/n S3Z1NB0K123456X;\r\n"
                          "34 GB; QEMU QEMU HARDDISK; s/n QM00001;\r\n"
                          "274 GB; ; s/n overlayblk;\r\n"
                          "1073 MB; .\r\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("USB STICK"), std::string::npos) << report;
}

// An ATA information page names the drive only when it is that page and holds an IDENTIFY DEVICE
// answer; any other leaves the driver's own texts.
TEST_F(LinuxTree, APageThatIsNoIdentifyAnswerLeavesTheDriversTexts) {
    const struct {
        std::size_t at;
        char byte;
    } cases[] = {{1, '\x80'}, {56, '\xA1'}};  // the unit serial number page's code; IDENTIFY PACKET DEVICE
    for (const auto& c : cases) {
        Write("sys/block/sda/size", "976773168\n");
        Write("sys/block/sda/device/vendor", "ATA     \n");
        Write("sys/block/sda/device/model", "Samsung SSD 860 \n");
        Write("sys/block/sda/device/vpd_pg80", std::string("\0\x80\0\x0F" "S3Z1NB0K123456X", 19));
        std::string page = AtaInformationPage("Samsung SSD 860 EVO 500GB", "S3Z1NB0K123456X", "RVT04B6Q", 976773168);
        page[c.at] = c.byte;
        Write("sys/block/sda/device/vpd_pg89", page);
        auto holder = HoldBackends(LinuxBackends(AnsiCodePage::Windows1252));
        std::string report;
        {
            const AsOrdinaryUser user;
            if (!user.Reaches(root_)) GTEST_SKIP() << "cannot act as an ordinary user here";
            report = report::ComposeReport(holder->Get(), false);
        }
        EXPECT_NE(report.find("\r\nDISK\r\n500 GB; ATA Samsung SSD 860; s/n S3Z1NB0K123456X."), std::string::npos)
            << c.at << "\n" << report;
    }
}

// Drives are numbered 0 to 15: of seventeen disks the first sixteen in name order are listed.
TEST_F(LinuxTree, SixteenDrivesAtMost) {
    // The letters run from a to q, seventeen in all, which makes p the sixteenth.
    for (char c = 'a'; c < 'a' + 17; ++c) {
        const std::string disk = std::string("sys/block/vd") + c;
        Write(disk + "/size", "2097152\n");
        Write(disk + "/serial", std::string("SER-") + c + "\n");
        Write(disk + "/device/vendor", "0x1af4\n");
    }
    auto holder = HoldBackends(LinuxBackends(AnsiCodePage::Windows1252));
    std::string report;
    {
        const AsOrdinaryUser user;
        if (!user.Reaches(root_)) GTEST_SKIP() << "cannot act as an ordinary user here";
        report = report::ComposeReport(holder->Get(), false);
    }
    EXPECT_NE(report.find("; s/n SER-p."), std::string::npos) << report;  // the sixteenth, the last line
    EXPECT_EQ(report.find("SER-q"), std::string::npos) << report;
}

// Lack of privilege reads "needs root" whether the system says EACCES or, under a security policy,
// EPERM; a missing table is no news; anything else is said as it is.
TEST(FirmwareTable, EachRefusalSaysWhatItMeans) {
    struct Case {
        int error;
        bool needs_root;
        std::string note;
    };
    const std::string path = "/sys/firmware/dmi/tables/DMI";
    for (const Case& c : std::vector<Case>{
             {EACCES, true, "reading the firmware tables needs root (" + path + ": Permission denied)"},
             {EPERM, true, "reading the firmware tables needs root (" + path + ": Operation not permitted)"},
             {ENOENT, false, ""},
             {EIO, false, "cannot read " + path + ": Input/output error"},
             {EFBIG, false, "cannot read " + path + ": File too large"},
         }) {
        // The error number is passed in, so EIO and EFBIG can be checked without a file that fails
        // that way.
        const TableRefusal r = FirmwareTableRefusal(path, c.error);
        EXPECT_EQ(r.needs_root, c.needs_root) << c.error;
        EXPECT_EQ(r.note, c.note) << c.error;
    }
}

// Lines that start with a tab are devices of the vendor above them, so a device number has meaning
// only together with its vendor.
const char* kPciIds =
    "1af4  Red Hat, Inc.\n"
    "\t1041  Virtio 1.0 network device\n"
    "\t1042  Virtio 1.0 block device\n"
    "8086  Intel Corporation\n"
    "\t46a6  Alder Lake-P GT2 [Iris Xe Graphics]\n"
    "\t7d55  Meteor Lake-P [Intel Arc Graphics]\n";

TEST_F(LinuxTree, AVirtioDiskIsNamedFromThePciFunctionItHangsOff) {
    Write("usr/share/misc/pci.ids", kPciIds);
    PciFunction("0000:00:02.0", "0x1af4", "0x1042", "0x018000");
    PciFunction("0000:00:03.0", "0x1af4", "0x1001", "0x010000");  // a block device the database does not list
    Write("sys/devices/pci0000:00/0000:00:02.0/virtio1/vendor", "0x1af4\n");
    Write("sys/devices/pci0000:00/0000:00:03.0/virtio2/vendor", "0x1af4\n");
    Write("sys/block/vda/size", "536870912\n");
    Write("sys/block/vda/serial", "overlayblk\n");
    // The name is found by following this link to virtio1 and going up to the PCI function that
    // contains it, whose vendor and device numbers 1af4 and 1042 are then looked up in the
    // database.
    Link("sys/block/vda/device", "../../devices/pci0000:00/0000:00:02.0/virtio1");
    Write("sys/block/vdb/size", "2097152\n");
    Link("sys/block/vdb/device", "../../devices/pci0000:00/0000:00:03.0/virtio2");
    // A disk whose driver names it keeps the driver's name, whatever its PCI function is called.
    Write("sys/block/vdc/size", "2097152\n");
    // This folder hangs off the same function as the first disk, so without the model file the
    // disk would get the database's name.
    Write("sys/devices/pci0000:00/0000:00:02.0/virtio3/model", "QEMU HARDDISK\n");
    Link("sys/block/vdc/device", "../../devices/pci0000:00/0000:00:02.0/virtio3");

    auto holder = HoldBackends(LinuxBackends(AnsiCodePage::Windows1252));
    const std::string report = report::ComposeReport(holder->Get(), false);
    // The second disk's device number 1001 is not listed, and its name stays empty instead of
    // falling back to the vendor or the number.
    EXPECT_NE(report.find("\r\n\r\nDISKS\r\n"
                          "274 GB; Virtio 1.0 block device; s/n overlayblk;\r\n"
                          "1073 MB; ;\r\n"
                          "1073 MB; QEMU HARDDISK.\r\n"),
              std::string::npos)
        << report;
}

TEST_F(LinuxTree, TheDisplayIsReadUnderTheRoot) {
    struct Case {
        const char* what;
        std::function<void()> lay_down;
        std::optional<std::string> section;  // empty: no video section
    } cases[] = {
        {"a DRM card with modes on a connected connector, and its video memory",
         [this] {
             PciFunction("0000:00:02.0", "0x8086", "0x46a6", "0x030000");
             Link("sys/class/drm/card0/device", "../../../devices/pci0000:00/0000:00:02.0");
             Write("sys/class/drm/card0-eDP-1/status", "connected\n");
             Write("sys/class/drm/card0-eDP-1/modes", "1920x1200\n2560x1600\n");
             Write("sys/devices/pci0000:00/0000:00:02.0/mem_info_vram_total", "536870912\n");
         },
         "VIDEO ADAPTER Intel Corporation Alder Lake-P GT2 [Iris Xe Graphics]; memory 512 MB.\r\n"
         "Max. resolution of current display is 2560x1600."},
        {"a card of more memory than 32 bits count: its memory in full",
         [this] {
             PciFunction("0000:00:02.0", "0x8086", "0x46a6", "0x030000");
             Link("sys/class/drm/card0/device", "../../../devices/pci0000:00/0000:00:02.0");
             Write("sys/devices/pci0000:00/0000:00:02.0/mem_info_vram_total", "25769803776\n");
         },
         "VIDEO ADAPTER Intel Corporation Alder Lake-P GT2 [Iris Xe Graphics]; memory 24576 MB.\r\n"
         "Max. resolution of current display is 0x0."},
        {"a DRM card without modes: the resolution the section gives for none",
         [this] {
             PciFunction("0000:00:02.0", "0x8086", "0x7d55", "0x030000");
             Link("sys/class/drm/card0/device", "../../../devices/pci0000:00/0000:00:02.0");
             Write("sys/class/drm/card0-DP-1/status", "disconnected\n");
             Write("sys/class/drm/card0-DP-1/modes", "3840x2160\n");
         },
         "VIDEO ADAPTER Intel Corporation Meteor Lake-P [Intel Arc Graphics].\r\n"
         "Max. resolution of current display is 0x0."},
        {"a PCI display controller without a DRM device, after a function of another class",
         [this] {
             PciFunction("0000:00:01.0", "0x1af4", "0x1041", "0x020000");
             PciFunction("0000:00:02.0", "0x8086", "0x46a6", "0x030000");
             Write("sys/devices/pci0000:00/0000:00:02.0/mem_info_vram_total", "536870912\n");
         },
         "VIDEO ADAPTER Intel Corporation Alder Lake-P GT2 [Iris Xe Graphics].\r\n"
         "Max. resolution of current display is 0x0."},
        {"no display controller at all", [this] { PciFunction("0000:00:01.0", "0x1af4", "0x1041", "0x020000"); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry.path());
        Write("usr/share/misc/pci.ids", kPciIds);
        c.lay_down();
        auto holder = HoldBackends(LinuxBackends(AnsiCodePage::Windows1252));
        const std::string report = report::ComposeReport(holder->Get(), false);
        if (c.section)
            EXPECT_NE(report.find("\r\n" + *c.section + "\r\n"), std::string::npos) << report;
        else
            EXPECT_EQ(report.find("VIDEO"), std::string::npos) << report;
    }
}

TEST_F(LinuxTree, AnIdentityFileThatIsNoRegularFileIsNotRead) {
    WriteDmiId({{"sys_vendor", "Acme"}, {"product_name", "Rocket"}});
    // The folder exists only because the identity files were written first. Opening a FIFO for
    // reading waits for a writer, and none ever comes.
    ASSERT_EQ(::mkfifo((root_ / "sys/class/dmi/id/product_version").c_str(), 0644), 0);  // would hold a reader
    auto holder = HoldBackends(LinuxBackends(AnsiCodePage::Windows1252));
    const std::string report = report::ComposeReport(holder->Get(), false);
    // Leaving out the version does not cost the other identity texts.
    EXPECT_NE(report.find("\r\nAcme Rocket\r\n"), std::string::npos) << report;
}

TEST_F(LinuxTree, TheKernelsProcessorFilesUnderTheRoot) {
    const testing::KernelMachine machine{.packages = 2,
                                         .cores = 4,
                                         .threads_per_core = 2,
                                         .caches = {{1, "Data", "32K", 1}, {1, "Instruction", "32K", 1},
                                                    {2, "Unified", "1024K", 1}, {3, "Unified", "8192K", 0}},
                                         .base_khz = 3000000};
    for (const auto& [name, text] : testing::KernelCpuFiles(machine)) Write(fs::path("sys/devices/system/cpu") / name, text);
    const ProcessorTopology expected{.packages = 2, .cores = 4, .threads = 8, .l1_kb = 256, .l2_kb = 4096,
                                     .l3_kb = 8192, .base_mhz = 3000};
    {
        const auto source = MakeNativeProcessorTopology({root_.string(), AnsiCodePage::Windows1252});
        EXPECT_EQ(source->Topology(), expected);
    }
    // A file that is no regular file is not read (a FIFO would hold the run), and states nothing.
    fs::remove(root_ / "sys/devices/system/cpu/cpu0/cpufreq/base_frequency");
    ASSERT_EQ(::mkfifo((root_ / "sys/devices/system/cpu/cpu0/cpufreq/base_frequency").c_str(), 0644), 0);
    ProcessorTopology without_clock = expected;
    without_clock.base_mhz.reset();
    EXPECT_EQ(MakeNativeProcessorTopology({root_.string(), AnsiCodePage::Windows1252})->Topology(), without_clock);
    // Nor is a link put in a file's place: it could lead out of the folder.
    Write("elsewhere/base_frequency", "3000000\n");
    fs::remove(root_ / "sys/devices/system/cpu/cpu0/cpufreq/base_frequency");
    Link("sys/devices/system/cpu/cpu0/cpufreq/base_frequency", root_ / "elsewhere/base_frequency");
    EXPECT_EQ(MakeNativeProcessorTopology({root_.string(), AnsiCodePage::Windows1252})->Topology(), without_clock);
    // Without the processor folder the kernel states nothing.
    fs::remove_all(root_ / "sys/devices/system/cpu");
    EXPECT_FALSE(MakeNativeProcessorTopology({root_.string(), AnsiCodePage::Windows1252})->Topology());
}

}  // namespace
}  // namespace bw::platform
