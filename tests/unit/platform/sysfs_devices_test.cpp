// The DRM adapter walk, the PCI ids lookup and the dmi BIOS texts, on a sysfs tree made in a
// temporary folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/sysfs_devices.h"
#include "unit/support/temp_folder.h"

namespace bw::platform::sysfs {
namespace {

namespace fs = std::filesystem;

// A cut-down ids list: vendors start at the margin, devices follow after one tab and subsystems
// after two. The class section at the end has the same shape, so "C 03" with its "00" line would
// pass for vendor 0003, device 0000 if the leading C were overlooked.
const char* kPciIds =
    "# comment\n"
    "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
    "\t73bf  Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]\n"
    "\t\t1002 0e3a  Radeon RX 6900 XT\n"
    "8086  Intel Corporation\n"
    "\t46a6  Alder Lake-P GT2 [Iris Xe Graphics]\n"
    "\t7d55  Meteor Lake-P [Intel Arc Graphics]\n"
    "C 03  Display controller\n"
    "\t00  VGA compatible controller\n";

// A known vendor with an unknown device still gets a name, the device given as four hexadecimal
// digits; without a known vendor there is no name at all.
TEST(PciIds, NamesVendorAndDevice) {
    struct Case {
        unsigned vendor, device;
        std::optional<std::string> name;
    } cases[] = {
        {0x8086, 0x46a6, "Intel Corporation Alder Lake-P GT2 [Iris Xe Graphics]"},
        {0x1002, 0x73bf, "Advanced Micro Devices, Inc. [AMD/ATI] Navi 21 [Radeon RX 6800/6800 XT / 6900 XT]"},
        {0x1002, 0x0e3a, "Advanced Micro Devices, Inc. [AMD/ATI] device 0e3a"},  // a subsystem id is no device
        {0x10de, 0x2204, std::nullopt},
        {0x0003, 0x0000, std::nullopt},  // class lines are not vendors
    };
    for (const auto& c : cases) {
        // Looking up a name moves the stream's read position, so each case starts on a fresh
        // stream.
        std::istringstream ids(kPciIds);
        EXPECT_EQ(PciName(ids, c.vendor, c.device), c.name) << std::hex << c.vendor << ":" << c.device;
    }
}

// Where the lookup stops: the vendor's block ends at the next vendor, the vendors at the classes,
// the text at its last line whether or not a line break ends it; CR LF files read the same.
TEST(PciIds, TheVendorsBlockAndTheTextEndWhereTheyShould) {
    std::string crlf;
    for (const char c : std::string_view(kPciIds)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    struct Case {
        std::string ids;
        unsigned vendor, device;
        std::optional<std::string> name;
    } cases[] = {
        {kPciIds, 0x1002, 0x46a6, "Advanced Micro Devices, Inc. [AMD/ATI] device 46a6"},  // Intel's device
        {crlf, 0x8086, 0x46a6, "Intel Corporation Alder Lake-P GT2 [Iris Xe Graphics]"},
        {"8086  Intel Corporation\n\t7d55  Meteor Lake-P", 0x8086, 0x7d55, "Intel Corporation Meteor Lake-P"},
        {"8086  Intel Corporation", 0x8086, 0x1234, "Intel Corporation device 1234"},
        {"80\n8086  Intel Corporation\n\t\n\t46\n\t46a6  GT2\n", 0x8086, 0x46a6, "Intel Corporation GT2"},
        {"C 03  Display controller\n8086  Intel Corporation\n", 0x8086, 0x46a6, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PciName(std::string_view(c.ids), c.vendor, c.device), c.name) << std::hex << c.vendor << ":" << c.device;
}

// A database over its size cap is passed over for the next file, unread.
TEST(PciIds, ADatabaseOverItsCapIsPassedOver) {
    testing::TempFolder folder{"bw-pci-ids"};
    const fs::path big = folder.Path() / "big.ids", small = folder.Path() / "pci.ids";
    std::ofstream(big, std::ios::binary) << kPciIds;
    fs::resize_file(big, (std::uintmax_t{64} << 20) + 1);  // sparse: nothing of it is written
    std::ofstream(small, std::ios::binary) << kPciIds;
    PciIdsDatabase ids({big, small});
    ASSERT_TRUE(ids.Text());
    EXPECT_EQ(*ids.Text(), kPciIds);
    PciIdsDatabase only_big({big});
    EXPECT_FALSE(only_big.Text());
}

// The cap is 64 MiB and a database of just that size is still read.
TEST(PciIds, ADatabaseAtItsCapIsRead) {
    testing::TempFolder folder{"bw-pci-ids"};
    const fs::path full = folder.Path() / "pci.ids";
    std::ofstream(full, std::ios::binary) << kPciIds;
    fs::resize_file(full, std::uintmax_t{64} << 20);  // sparse, as above
    PciIdsDatabase ids({full});
    ASSERT_TRUE(ids.Text());
    EXPECT_EQ(ids.Text()->size(), std::size_t{64} << 20);
    EXPECT_TRUE(ids.Text()->starts_with(kPciIds));
}

// The vendor's line is searched for, not walked to: an id that also stands as another vendor's
// device, a vendor on the first line, and ids written in capitals (found by the walk) name the same.
TEST(PciIds, TheVendorsLineWhereverItStands) {
    const std::string_view ids =
        "1af4  Red Hat, Inc.\n"
        "\t1042  Virtio 1.0 block device\n"
        "\t8086  Not a vendor\n"
        "\t\t8086 1042  Nor this\n"
        "8086  Intel Corporation\n"
        "\t1042  Some Intel device\n"
        "ABCD  Capital Letters Ltd\n"
        "\tEF01  Shouting Adapter\n";
    EXPECT_EQ(PciName(ids, 0x1af4, 0x1042), "Red Hat, Inc. Virtio 1.0 block device");
    EXPECT_EQ(PciName(ids, 0x8086, 0x1042), "Intel Corporation Some Intel device");
    EXPECT_EQ(PciName(ids, 0xabcd, 0xef01), "Capital Letters Ltd Shouting Adapter");
    EXPECT_EQ(PciLookup(ids, 0x8086, 0x8086).device, std::nullopt);
    EXPECT_EQ(PciLookup(ids, 0x1042, 0x0000).vendor, std::nullopt);
    // The device classes end the vendors: a vendor's line past them is none.
    EXPECT_EQ(PciName(std::string_view("C 03  Display controller\n8086  Intel Corporation\n"), 0x8086, 0x46a6), std::nullopt);
}

// A database of the size of the real one, where the vendor is found by halving: every vendor and its
// last device, one not listed between two that are, and the same file out of order (found all the same).
TEST(PciIds, EveryVendorOfALargeDatabase) {
    const auto make = [](bool reversed) {
        std::string ids = "# a large database\n";
        for (unsigned k = 0; k < 3000; ++k) {
            const unsigned n = reversed ? 2999 - k : k;
            const unsigned v = n + n / 100;  // vendors 0000 to 0063, 0065 to 00c9, ...: one missing in a hundred
            char line[64];
            std::snprintf(line, sizeof line, "%04x  Vendor %u\n", v, v);
            ids += line;
            for (unsigned d = 0; d < 20; ++d) {
                std::snprintf(line, sizeof line, "\t%04x  Device %u of %u\n", d, d, v);
                ids += line;
            }
        }
        return ids + "C 03  Display controller\n\t00  VGA compatible controller\n\t\t00  VGA controller\n" +
               "C 04  Multimedia controller\n# the end\n";
    };
    for (const bool reversed : {false, true}) {
        const std::string ids = make(reversed);
        ASSERT_GT(ids.size(), std::size_t{1} << 20);
        for (unsigned n = 0; n < 3000; n += reversed ? 97 : 7) {
            const unsigned v = n + n / 100;
            SCOPED_TRACE(v);
            const PciListing found = PciLookup(ids, v, 19);
            EXPECT_EQ(found.vendor, "Vendor " + std::to_string(v));
            EXPECT_EQ(found.device, "Device 19 of " + std::to_string(v));
        }
        EXPECT_EQ(PciLookup(ids, 100, 0).vendor, std::nullopt);
        EXPECT_EQ(PciLookup(ids, 0xffff, 0).vendor, std::nullopt);
    }
}

// Halving lands inside a line; the top-level line it looks for is the next whole one, whatever the
// middle of a line reads as: device names made of the wanted id's digits are no vendor's line.
TEST(PciIds, HalvingLandsOnWholeLinesOnly) {
    for (const unsigned devices : {400U, 550U, 700U}) {
        std::string ids = "1000  Filler Vendor\n";
        for (unsigned d = 0; d < devices; ++d) {
            char line[16];
            std::snprintf(line, sizeof line, "\t%04x  ", 0x4000 + d);
            ids += line + std::string(100, '2') + "\n";
        }
        ids += "2222  Second Vendor\n\t0001  Its Device\nC 03  Display controller\n";
        SCOPED_TRACE(devices);
        ASSERT_GT(ids.size(), std::size_t{32} * 1024);
        const PciListing found = PciLookup(ids, 0x2222, 0x0001);
        EXPECT_EQ(found.vendor, "Second Vendor");
        EXPECT_EQ(found.device, "Its Device");
    }
}

// The members depend on their order: root is initialised from folder, so folder must be declared
// before it. SetUp then replaces the empty ids with a database over the file it has just written.
class DrmTree : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "drm");
        Write(root / "pci.ids", kPciIds);
        // The first path does not exist, so every test here also relies on a missing candidate
        // being passed over for the next one.
        ids = PciIdsDatabase({root / "missing.ids", root / "pci.ids"});
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the code under test opens it. Binary mode keeps "\n" a single byte on every platform.
    static void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // An empty vendor or device leaves that file out, while the device folder is made regardless.
    void Card(const std::string& card, const std::string& vendor, const std::string& device) {
        fs::create_directories(root / "drm" / card / "device");
        if (!vendor.empty()) Write(root / "drm" / card / "device" / "vendor", vendor + "\n");
        if (!device.empty()) Write(root / "drm" / card / "device" / "device", device + "\n");
    }
    void Connector(const std::string& name, const std::string& status, const std::string& modes) {
        Write(root / "drm" / name / "status", status + "\n");
        Write(root / "drm" / name / "modes", modes);
    }
    testing::TempFolder folder{"bw-sysfs"};
    const fs::path root = folder.Path();
    PciIdsDatabase ids{{}};
};

TEST_F(DrmTree, TheDatabaseIsTheFirstFileThatLoadsAndLoadedOnce) {
    int loads = 0;
    PciIdsDatabase counted({root / "missing.ids", root / "pci.ids", root / "later.ids"},
                           [&](const fs::path& file, std::size_t cap) { return ++loads, CopyOfFile(file, cap); });
    EXPECT_EQ(counted.Text(), std::string_view(kPciIds));
    EXPECT_EQ(counted.Text(), std::string_view(kPciIds));
    EXPECT_EQ(loads, 2);
    EXPECT_FALSE(PciIdsDatabase({root / "missing.ids"}).Text());
}

// card1 is made first, so picking card0 cannot come from creation order. Of its connectors only
// the connected ones count: DP-1 gives two modes, with "bogus" dropped and the interlaced 720x480i
// read as height 480, and eDP-1 gives two more, four in all. The mode of card1 must not leak in.
TEST_F(DrmTree, FirstCardWithItsConnectedModes) {
    Card("card1", "0x1002", "0x73bf");
    Card("card0", "0x8086", "0x46a6");
    fs::create_directories(root / "drm" / "renderD128");
    Connector("card0-eDP-1", "connected", "1920x1200\n1600x1200\n");
    Connector("card0-HDMI-A-1", "disconnected", "3840x2160\n");
    Connector("card0-DP-1", "connected", "2560x1440\n720x480i\nbogus\n");
    Connector("card1-DP-2", "connected", "7680x4320\n");
    // This is 2 to the power 33, which would be cut to 0 in a 32-bit count.
    Write(root / "drm" / "card0" / "device" / "mem_info_vram_total", "8589934592\n");
    const auto a = FirstDrmAdapter(root / "drm", ids);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->name, "Intel Corporation Alder Lake-P GT2 [Iris Xe Graphics]");
    ASSERT_EQ(a->modes.size(), 4u);  // DP-1 sorts before eDP-1
    EXPECT_EQ(a->modes[0].width, 2560u);
    EXPECT_EQ(a->modes[1].height, 480u);
    EXPECT_EQ(a->modes[2].width, 1920u);
    EXPECT_EQ(a->modes[3].height, 1200u);
    EXPECT_EQ(a->vram_bytes, 8589934592ull);
}

TEST_F(DrmTree, UnknownIdsAndNonPciDevices) {
    Card("card2", "0x10de", "0x2204");
    auto a = FirstDrmAdapter(root / "drm", ids);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->name, "PCI device 10de:2204");
    EXPECT_TRUE(a->modes.empty());
    EXPECT_FALSE(a->vram_bytes.has_value());

#ifndef _WIN32  // the driver link is a symbolic link, which a Windows test run may not make
    // Clearing the tree removes card2, which would otherwise still be there as a named adapter.
    fs::remove_all(root / "drm");
    Card("card0", "", "");
    // The link's target is never created, so the driver name has to come from the last part of the
    // link's path and not from opening the target.
    fs::create_directory_symlink(root / "drivers" / "simple-framebuffer", root / "drm" / "card0" / "device" / "driver");
    a = FirstDrmAdapter(root / "drm", ids);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->name, "simple-framebuffer");
#endif
}

TEST_F(DrmTree, NoAdapter) {
    EXPECT_FALSE(FirstDrmAdapter(root / "drm", ids).has_value());
    fs::create_directories(root / "drm" / "card0-DP-1");  // a connector alone is no adapter
    fs::create_directories(root / "drm" / "card0");        // nor a card without its device
    EXPECT_FALSE(FirstDrmAdapter(root / "drm", ids).has_value());
    EXPECT_FALSE(FirstDrmAdapter(root / "nothing", ids).has_value());
}

TEST_F(DrmTree, DmiBiosTexts) {
    Write(root / "dmi" / "bios_vendor", "\xD0\x90\xD0\x9C\xD0\x98 \xC3\n");  // a cut sequence at its end
    Write(root / "dmi" / "bios_date", "05/12/2011\n");
    const auto file = [&](const fs::path& folder) {
        return [folder](std::string_view name) { return ReadText(folder / name); };
    };
    const FirmwareIdentity::Named named = DmiFirmware(file(root / "dmi"));
    EXPECT_EQ(named.vendor, (MachineText{"\xD0\x90\xD0\x9C\xD0\x98 ?", TextEncoding::Utf8}));
    EXPECT_EQ(named.release_date, (MachineText{"05/12/2011", TextEncoding::Utf8}));
    EXPECT_FALSE(named.version);
    EXPECT_EQ(DmiFirmware(file(root / "none")), FirmwareIdentity::Named{});
}

// A sysfs text is read up to 1 MiB; a file longer than that is no text of the kernel's.
TEST_F(DrmTree, TextsUpToTheirCap) {
    for (const std::size_t size : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
        Write(root / "long", std::string(size, 'x'));
        const auto text = ReadText(root / "long");
        EXPECT_EQ(text.has_value(), size == std::size_t{1} << 20) << size;
    }
}

}  // namespace
}  // namespace bw::platform::sysfs
