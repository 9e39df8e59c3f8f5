/*
 * Checks the one-line Windows description against tables of version records and the facts around
 * them. Each row fills a fresh FakeOs and FakeRegistry, WindowsDescription builds the line from
 * them, and the result must match the expected text to the blank. Further tests cover a failed
 * version query, when the "ver" command is run at all, a product name of the wrong registry type,
 * and how ReadVerOutput cuts up odd outputs.
 */
#include "osinfo/windows_version.h"

#include <gtest/gtest.h>

#include <span>

#include "fake_os.h"
#include "platform/reads.h"

namespace bw::osinfo {
namespace {

using platform::reads::kCurrentVersionKey;
using platform::reads::kHotfixQ246009Key;
using platform::reads::kProductOptionsKey;

using platform::VersionRecord;

// Its version has four parts, so a line ending in 10.0.19045.3803 can only have come from this
// text and not from the record, whose build in those rows is 9200.
constexpr std::string_view kVer10 = "\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n";

// Rows use designated initializers, which must follow the order of declaration, so a new field has
// to be placed where the existing rows still compile. A default describes a system on which that
// fact changes nothing.
struct NamingCase {
    std::string_view what;
    VersionRecord record;
    // The default is an answer of 0, not a missing answer. The rows expect 0 to read as 32-bit
    // from 6.0 on and 9 as 64-bit, or as x64 for 5.2; 6 gives the Itanium texts for 5.2 servers
    // and no width at all for 6.0.
    std::optional<std::uint16_t> arch = 0;
    // An index left out reads as 0. For XP, 88 gives Starter and wins over 87, Media Center, which
    // wins over 86, Tablet PC; for 5.2 servers, 89 gives the R2 word and wins over the storage
    // server suite.
    std::map<int, int> metrics = {};
    // Absent means that no output could be captured. A 6.2 record then keeps its own numbers but
    // gets no version word, hence the three blanks in "Microsoft Windows   32-bit 6.2.9200".
    std::optional<std::string> ver = {};
    // Where it is used, the name replaces everything before the width, including "Microsoft":
    // "Windows 7 Ultimate 64-bit 6.1.7601". A record that reports 10.0 itself ignores it.
    std::optional<std::string> product_name = {};     // CurrentVersion opens and holds ProductName
    // Names the edition when the record came from the basic query, extended being false. With the
    // key missing, the edition is empty but its separator stays, as in "NT  4.0.1381".
    std::optional<std::string> product_options = {};  // ProductOptions opens and holds ProductType
    // The presence of the key is enough: it turns "Service Pack 6" of NT 4 into "Service Pack 6a".
    bool hotfix_key = false;
    // When false, the line ends after the edition: 5.1.2600 gives just "Microsoft Windows XP
    // Professional".
    bool with_version = true;
    // Compared exactly, so doubled blanks matter. One appears where an empty edition stands
    // between two separators, another where the version taken from "ver" brings its own leading
    // blank.
    std::string_view expected;
};

// A record of the NT platform, by default an XP Professional style workstation from the extended
// query. In the rows, type 1 is a workstation, 2 a domain controller and 3 a server; other values
// give an "Unknown" edition. Pass extended as false for the basic query, where type and suite are
// 0 and the registry decides.
VersionRecord Nt(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::string sp,
                 std::uint8_t type = 1, std::uint16_t suite = 0x100, bool extended = true) {
    // The record takes suite before type, the reverse of the parameters above. Both are integers,
    // so a swap could compile and quietly change the edition.
    return {2, extended, major, minor, build, std::move(sp), suite, type};
}
// A Windows 9x record: the major is always 4, and there is no suite or product type. The build may
// carry more in its upper half, of which the line shows only the low 16 bits: 0x040004BE prints as
// 1214. The letter in sp can decide the release, since build 1214 with " C" is OSR 2.5 but with "
// B" is OSR 2.1. The blank in front of the letter is kept, which doubles the one before it.
VersionRecord Nine(std::uint32_t minor, std::uint32_t build, std::string sp) {
    return {1, false, 4, minor, build, std::move(sp), 0, 0};
}

// The version word of every major and minor (workstation and other product types), of each "ver"
// marker, and the Windows 9x names.
const NamingCase kVersionWords[] = {
    {.what = "NT 3", .record = Nt(3, 51, 1057, ""), .expected = "Microsoft Windows NT Unknown Workstation 3.51.1057"},
    {.what = "2000", .record = Nt(5, 0, 2195, "Service Pack 4", 3, 0x0002),
     .expected = "Microsoft Windows 2000 Advanced Server 5.0.2195 Service Pack 4"},
    {.what = "XP", .record = Nt(5, 1, 2600, "Service Pack 3"),
     .expected = "Microsoft Windows XP Professional 5.1.2600 Service Pack 3"},
    {.what = "XP x64", .record = Nt(5, 2, 3790, "Service Pack 2"), .arch = 9,
     .expected = "Microsoft Windows XP Professional x64 5.2.3790 Service Pack 2"},
    {.what = "5.2 workstation on x86 is a server word", .record = Nt(5, 2, 3790, ""),
     .expected = "Microsoft Windows Server 2003 Professional 5.2.3790"},
    {.what = "2003 R2 domain controller", .record = Nt(5, 2, 3790, "", 2, 0x0080), .arch = 9, .metrics = {{89, 1}},
     .expected = "Microsoft Windows Server 2003 R2 Datacenter x64 5.2.3790"},
    {.what = "R2 before storage server", .record = Nt(5, 2, 3790, "", 3, 0x2000), .metrics = {{89, 1}},
     .expected = "Microsoft Windows Server 2003 R2 Standard 5.2.3790"},
    {.what = "storage server keeps its blank", .record = Nt(5, 2, 3790, "", 3, 0x2000),
     .expected = "Microsoft Windows Storage Server 2003 Standard 5.2.3790"},
    {.what = "storage server needs the whole mask", .record = Nt(5, 2, 3790, "", 3, 0x2002),
     .expected = "Microsoft Windows Server 2003 Enterprise 5.2.3790"},
    {.what = "5.3", .record = Nt(5, 3, 1, ""), .expected = "Microsoft Windows Unknown version Professional 5.3.1"},
    {.what = "vista, key unopenable, 32-bit", .record = Nt(6, 0, 6002, "Service Pack 2"),
     .expected = "Microsoft Windows Vista  32-bit 6.0.6002 Service Pack 2"},
    {.what = "2008 on itanium: no width", .record = Nt(6, 0, 6001, "", 3), .arch = 6,
     .expected = "Microsoft Windows Server 2008  6.0.6001"},
    {.what = "7", .record = Nt(6, 1, 7601, ""), .arch = 9, .expected = "Microsoft Windows 7  64-bit 6.1.7601"},
    {.what = "2008 R2", .record = Nt(6, 1, 7601, "", 2), .arch = 9,
     .expected = "Microsoft Windows Server 2008 R2  64-bit 6.1.7601"},
    {.what = "8.1", .record = Nt(6, 3, 9600, ""), .arch = 9, .expected = "Microsoft Windows 8.1  64-bit 6.3.9600"},
    {.what = "2012 R2", .record = Nt(6, 3, 9600, "", 3), .arch = 9,
     .expected = "Microsoft Windows Server 2012 R2  64-bit 6.3.9600"},
    {.what = "6.4: no word", .record = Nt(6, 4, 9841, ""), .arch = 9, .expected = "Microsoft Windows  64-bit 6.4.9841"},
    {.what = "NT 10.0 reported directly", .record = Nt(10, 0, 19045, ""), .arch = 9, .product_name = "Windows 10 Pro",
     .expected = "Microsoft Windows 10 Unknown Workstation 10.0.19045"},
    {.what = "2016", .record = Nt(10, 0, 14393, "", 3), .arch = 9,
     .expected = "Microsoft Windows Server 2016 Unknown Server 10.0.14393"},
    {.what = "10.1: no word", .record = Nt(10, 1, 1, ""), .expected = "Microsoft Windows Unknown Workstation 10.1.1"},
    {.what = "6.2, ver of 6.2", .record = Nt(6, 2, 9200, ""), .ver = "\r\nMicrosoft Windows [Version 6.2.9200]\r\n",
     .expected = "Microsoft Windows 8  32-bit  6.2.9200"},
    {.what = "6.2 server, ver of 6.2", .record = Nt(6, 2, 9200, "", 3), .arch = 9,
     .ver = "\r\nMicrosoft Windows [Version 6.2.9200]\r\n",
     .expected = "Microsoft Windows Server 2012  64-bit  6.2.9200"},
    {.what = "6.2, ver of 6.3", .record = Nt(6, 2, 9200, ""), .arch = 9,
     .ver = "\r\nMicrosoft Windows [Version 6.3.9600]\r\n", .expected = "Microsoft Windows 8.1  64-bit  6.3.9600"},
    {.what = "6.2 server, ver of 6.3", .record = Nt(6, 2, 9200, "", 3), .arch = 9,
     .ver = "\r\nMicrosoft Windows [Version 6.3.9600]\r\n",
     .expected = "Microsoft Windows Server 2012 R2  64-bit  6.3.9600"},
    {.what = "6.2 with ver holding 10.x", .record = Nt(6, 2, 9200, ""), .arch = 9, .ver = std::string(kVer10),
     .product_name = "Windows 10 Pro", .expected = "Windows 10 Pro 64-bit  10.0.19045.3803"},
    {.what = "6.2, version key unopenable", .record = Nt(6, 2, 9200, ""), .arch = 9, .ver = std::string(kVer10),
     .expected = "Microsoft Windows 10  64-bit  10.0.19045.3803"},
    {.what = "6.2 server, ver of 10", .record = Nt(6, 2, 9200, "", 3), .arch = 9, .ver = std::string(kVer10),
     .expected = "Microsoft Windows Server 10  64-bit  10.0.19045.3803"},
    {.what = "6.2, ver without a marker", .record = Nt(6, 2, 9200, ""),
     .ver = "\r\nMicrosoft Windows [Version 5.9.1]\r\n", .expected = "Microsoft Windows 5  32-bit 5.9.1"},
    {.what = "6.2 server, ver without a marker", .record = Nt(6, 2, 9200, "", 3),
     .ver = "\r\nMicrosoft Windows [Version 5.9.1]\r\n", .expected = "Microsoft Windows Server 5  32-bit 5.9.1"},
    {.what = "unknown major, workstation", .record = Nt(11, 0, 22000, ""), .arch = 9,
     .ver = "\r\nMicrosoft Windows [Version 11.0.22000]\r\n",
     .expected = "Microsoft Windows 11 Unknown Workstation 11.0.22000"},
    {.what = "unknown major, server", .record = Nt(7, 1, 100, "", 3), .arch = 9,
     .ver = "\r\nMicrosoft Windows [Version 7.1.100]\r\n",
     .expected = "Microsoft Windows Server 7 Unknown Server 7.1.100"},
    {.what = "95 OSR 2.0", .record = Nine(0, 1111, ""), .expected = "Microsoft Windows 95 OSR 2.0 4.0.1111"},
    {.what = "95 OSR 2.1 (1212)", .record = Nine(0, 1212, " C"),
     .expected = "Microsoft Windows 95 OSR 2.1 4.0.1212  C"},
    {.what = "95 OSR 2.1 (1213)", .record = Nine(0, 1213, ""), .expected = "Microsoft Windows 95 OSR 2.1 4.0.1213"},
    {.what = "95 OSR 2.5", .record = Nine(0, 0x040004BE, " C "),
     .expected = "Microsoft Windows 95 OSR 2.5 4.0.1214  C "},
    {.what = "95 build 1214 without C", .record = Nine(0, 1214, " B"),
     .expected = "Microsoft Windows 95 OSR 2.1 4.0.1214  B"},
    {.what = "95 OSR 2.x", .record = Nine(0, 1081, ""), .expected = "Microsoft Windows 95 OSR 2.x 4.0.1081"},
    {.what = "95 minor 3", .record = Nine(3, 1111, ""), .expected = "Microsoft Windows 95 OSR 2.0 4.3.1111"},
    {.what = "95 OSR 1 (A)", .record = Nine(0, 950, " A"), .expected = "Microsoft Windows 95 OSR 1 4.0.950  A"},
    {.what = "95 OSR 1 (W)", .record = Nine(0, 1080, " W"), .expected = "Microsoft Windows 95 OSR 1 4.0.1080  W"},
    {.what = "95", .record = Nine(0, 950, " C"), .expected = "Microsoft Windows 95 4.0.950  C"},
    {.what = "98", .record = Nine(10, 1998, " "), .expected = "Microsoft Windows 98 4.10.1998"},
    {.what = "98 SE by build", .record = Nine(10, 2222, ""), .expected = "Microsoft Windows 98 SE 4.10.2222"},
    {.what = "98 SE (Wine win98)", .record = Nine(10, 0x040A0AAE, " A "),
     .expected = "Microsoft Windows 98 SE 4.10.2734  A "},
    {.what = "98 SE by B", .record = Nine(10, 1998, " B"), .expected = "Microsoft Windows 98 SE 4.10.1998  B"},
    {.what = "Millennium", .record = Nine(90, 3000, ""), .expected = "Microsoft Windows Millennium 4.90.3000"},
    {.what = "unknown 9x", .record = Nine(20, 1, ""), .expected = "Microsoft Windows Unknown 9x 4.20.1"},
};

// Every edition text: by product type, major and minor, suite bits in their order, architecture and
// metrics; the registry's product name for major 6; the product options of the basic query.
const NamingCase kEditions[] = {
    {.what = "NT 4 workstation with the hotfix key", .record = Nt(4, 0, 1381, "Service Pack 6"), .hotfix_key = true,
     .expected = "Microsoft Windows NT Workstation 4.0.1381 Service Pack 6a"},
    {.what = "XP without version, empty pack", .record = Nt(5, 1, 2600, ""), .with_version = false,
     .expected = "Microsoft Windows XP Professional"},
    {.what = "XP starter before media center", .record = Nt(5, 1, 2600, ""), .metrics = {{88, 1}, {87, 1}},
     .expected = "Microsoft Windows XP Starter 5.1.2600"},
    {.what = "XP media center before tablet", .record = Nt(5, 1, 2600, "", 1, 0x0200), .metrics = {{87, 1}, {86, 1}},
     .expected = "Microsoft Windows XP Media Center 5.1.2600"},
    {.what = "XP tablet before home", .record = Nt(5, 1, 2600, "", 1, 0x0200), .metrics = {{86, 1}},
     .expected = "Microsoft Windows XP Tablet PC 5.1.2600"},
    {.what = "XP home before embedded", .record = Nt(5, 1, 2600, "", 1, 0x0340),
     .expected = "Microsoft Windows XP Home 5.1.2600"},
    {.what = "XP embedded", .record = Nt(5, 1, 2600, "", 1, 0x0140),
     .expected = "Microsoft Windows XP Embedded 5.1.2600"},
    {.what = "NT 4 enterprise server", .record = Nt(4, 0, 1381, "Service Pack 6", 2, 0x0002),
     .expected = "Microsoft Windows NT Server 4.0 Enterprise 4.0.1381 Service Pack 6"},
    {.what = "NT 4 server", .record = Nt(4, 0, 1381, "", 3, 0), .expected = "Microsoft Windows NT Server 4.0 4.0.1381"},
    {.what = "2000 datacenter before advanced", .record = Nt(5, 0, 2195, "", 3, 0x0082),
     .expected = "Microsoft Windows 2000 Datacenter Server 5.0.2195"},
    {.what = "2000 server", .record = Nt(5, 0, 2195, "", 2, 0), .expected = "Microsoft Windows 2000 Server 5.0.2195"},
    {.what = "2003 cluster", .record = Nt(5, 2, 3790, "", 3, 0x4082),
     .expected = "Microsoft Windows Server 2003 Computer Cluster 5.2.3790"},
    {.what = "2003 datacenter before enterprise", .record = Nt(5, 2, 3790, "", 3, 0x0082),
     .expected = "Microsoft Windows Server 2003 Datacenter 5.2.3790"},
    {.what = "2003 enterprise", .record = Nt(5, 2, 3790, "", 3, 0x0402),
     .expected = "Microsoft Windows Server 2003 Enterprise 5.2.3790"},
    {.what = "2003 web", .record = Nt(5, 2, 3790, "", 3, 0x0400),
     .expected = "Microsoft Windows Server 2003 Web 5.2.3790"},
    {.what = "2003 web needs the whole mask", .record = Nt(5, 2, 3790, "", 3, 0x0410),
     .expected = "Microsoft Windows Server 2003 Standard 5.2.3790"},
    {.what = "2003 itanium datacenter", .record = Nt(5, 2, 3790, "", 3, 0x0082), .arch = 6,
     .expected = "Microsoft Windows Server 2003 Datacenter for Itanium-based Systems 5.2.3790"},
    {.what = "2003 itanium enterprise", .record = Nt(5, 2, 3790, "", 3, 0x0002), .arch = 6,
     .expected = "Microsoft Windows Server 2003 Enterprise for Itanium-based Systems 5.2.3790"},
    {.what = "2003 itanium standard", .record = Nt(5, 2, 3790, "", 3, 0x0400), .arch = 6,
     .expected = "Microsoft Windows Server 2003 Standard Itanium-based 5.2.3790"},
    {.what = "2003 datacenter x64", .record = Nt(5, 2, 3790, "", 3, 0x0082), .arch = 9,
     .expected = "Microsoft Windows Server 2003 Datacenter x64 5.2.3790"},
    {.what = "2003 enterprise x64", .record = Nt(5, 2, 3790, "", 3, 0x0002), .arch = 9,
     .expected = "Microsoft Windows Server 2003 Enterprise x64 5.2.3790"},
    {.what = "2003 standard x64 (Wine win2003)", .record = Nt(5, 2, 3790, "Service Pack 2", 3, 0x0000), .arch = 9,
     .expected = "Microsoft Windows Server 2003 Standard x64 5.2.3790 Service Pack 2"},
    {.what = "2003 odd architecture", .record = Nt(5, 2, 3790, "", 3, 0), .arch = 0xC,
     .expected = "Microsoft Windows Server 2003 Unknown on Architecture 0xC 5.2.3790"},
    {.what = "server of another version", .record = Nt(5, 1, 2600, "", 3),
     .expected = "Microsoft Windows XP Unknown Server 5.1.2600"},
    {.what = "domain controller of another version", .record = Nt(5, 3, 1, "", 2),
     .expected = "Microsoft Windows Unknown version Unknown Domain controller 5.3.1"},
    {.what = "odd product type", .record = Nt(5, 1, 2600, "", 7), .expected = "Microsoft Windows XP Unknown 5.1.2600"},
    {.what = "7 with a product name", .record = Nt(6, 1, 7601, "Service Pack 1"), .arch = 9,
     .product_name = "Windows 7 Ultimate", .expected = "Windows 7 Ultimate 64-bit 6.1.7601 Service Pack 1"},
    {.what = "vista with a product name, 32-bit", .record = Nt(6, 0, 6002, ""),
     .product_name = "Windows Vista (TM) Business", .expected = "Windows Vista (TM) Business 32-bit 6.0.6002"},
    {.what = "6.2 under Wine win81: no brackets", .record = Nt(6, 2, 9200, ""), .arch = 9,
     .ver = "\r\nMicrosoft Windows 6.3.9600\r\n", .product_name = "Microsoft Windows 8.1",
     .expected = "Microsoft Windows 8.1 64-bit 6.2.9200"},
    {.what = "NT 4 basic query, workstation", .record = Nt(4, 0, 1381, "", 0, 0, false), .product_options = "WinNt",
     .expected = "Microsoft Windows NT Workstation 4.0.1381"},
    {.what = "NT 4 basic query, server", .record = Nt(4, 0, 1381, "Service Pack 5", 0, 0, false),
     .product_options = "LanmanNt", .expected = "Microsoft Windows NT Server 4.0.1381 Service Pack 5"},
    {.what = "NT 4 basic query, advanced server", .record = Nt(4, 0, 1381, "", 0, 0, false),
     .product_options = "ServerNT", .expected = "Microsoft Windows NT Advanced Server 4.0.1381"},
    {.what = "NT 4 basic query, odd product type", .record = Nt(4, 0, 1381, "", 0, 0, false),
     .product_options = "Other", .expected = "Microsoft Windows NT Unknown 4.0.1381"},
    {.what = "NT 4 basic query, no key", .record = Nt(4, 0, 1381, "", 0, 0, false),
     .expected = "Microsoft Windows NT  4.0.1381"},
    {.what = "NT 4 without the hotfix key", .record = Nt(4, 0, 1381, "Service Pack 6"),
     .expected = "Microsoft Windows NT Workstation 4.0.1381 Service Pack 6"},
};

// How the line is put together where parts are missing.
const NamingCase kLines[] = {
    {.what = "6.2 without an interpreter", .record = Nt(6, 2, 9200, ""),
     .expected = "Microsoft Windows   32-bit 6.2.9200"},
    {.what = "unknown platform", .record = {3, true, 6, 1, 1, "", 0, 1}, .expected = "unknown"},
};

TEST(WindowsDescription, NamesEveryVersionWordAndEdition) {
    // The tables differ in length and so in array type; wrapping each in a span gives the list one
    // element type.
    for (const auto table : {std::span<const NamingCase>(kVersionWords), std::span<const NamingCase>(kEditions),
                             std::span<const NamingCase>(kLines)}) {
        for (const auto& c : table) {
            // New fakes for every row keep a key or metric of one row from reaching the next.
            testing::FakeOs os;
            os.version = c.record;
            os.architecture = c.arch;
            os.metrics = c.metrics;
            os.ver = c.ver;
            testing::FakeRegistry reg;
            // Without a product name the key stays missing, except for major 10. There it holds
            // "ignored", so a description that wrongly used the name would show it: the 2016 row
            // still expects "Microsoft Windows Server 2016 Unknown Server 10.0.14393".
            if (c.product_name) reg.SetText(std::string(kCurrentVersionKey), "ProductName", *c.product_name);
            else if (c.record.major == 10) reg.SetText(std::string(kCurrentVersionKey), "ProductName", "ignored");
            if (c.product_options) reg.SetText(std::string(kProductOptionsKey), "ProductType", *c.product_options);
            // Indexing the map inserts a key without values, which is all OpenLocalMachine needs
            // to return one.
            if (c.hotfix_key) reg.keys[std::string(kHotfixQ246009Key)];
            EXPECT_EQ(WindowsDescription(os, reg, c.with_version), c.expected) << c.what;
        }
    }
}

// A default FakeOs has no version record. The reader reports that as an empty optional, while the
// description turns it into the same word that an unknown platform number gets.
TEST(WindowsDescription, FailedVersionQueryIsUnknown) {
    testing::FakeOs os;
    testing::FakeRegistry reg;
    EXPECT_EQ(WindowsDescription(os, reg, true), "unknown");
    EXPECT_FALSE(ReadWindowsVersion(os, reg).has_value());
}

// Since Windows 8.1, a program without a matching manifest is told 6.2, so that record alone
// cannot name the system and "ver" is asked. Majors without a known meaning, here 11 and 2, are
// treated likewise. 6.4 is not, although it has no version word either. Running an interpreter is
// costly, so the exact count matters: one run at most for each description.
TEST(WindowsDescription, RunsVerOnlyWhereTheRecordIsNotTrusted) {
    testing::FakeRegistry reg;
    // The first element fixes the tuple type for the whole list; the braces after it are converted
    // to that type.
    for (auto [major, minor, runs] : {std::tuple{6u, 2u, 1}, {11u, 0u, 1}, {2u, 0u, 1}, {6u, 1u, 0}, {10u, 0u, 0},
                                      {5u, 1u, 0}, {6u, 4u, 0}}) {
        testing::FakeOs os;
        os.version = Nt(major, minor, 1, "");
        // Output is on offer in every row, so a count of 0 means that it was not asked for, not
        // that it was missing.
        os.ver = std::string(kVer10);
        WindowsDescription(os, reg, true);
        EXPECT_EQ(os.ver_calls, runs) << major << "." << minor;
    }
}

// For 6.1 a text ProductName would replace the built name. A value of another type must count as
// no name, giving the same line as an unopenable key, with the empty edition between "7" and
// "64-bit".
TEST(WindowsDescription, NonTextProductNameLeavesTheNameAsBuilt) {
    testing::FakeOs os;
    os.version = Nt(6, 1, 7601, "");
    os.architecture = 9;
    testing::FakeRegistry reg;
    // Written straight into the map because SetText would append a NUL and make the four-byte
    // number five bytes long.
    reg.keys[std::string(kCurrentVersionKey)]["ProductName"] = {platform::RegType::Dword, {1, 0, 0, 0}};
    EXPECT_EQ(WindowsDescription(os, reg, true), "Microsoft Windows 7  64-bit 6.1.7601");
}

// The parser works by positions in the text, so inputs lacking a bracket, a dot or the word
// "Version" must still give defined results. "[Version 6.2.1]" maps 6.2 to the word "8 " and keeps
// the blank in " 6.2.1". "Version 1.2]", read with fallback_only, takes the digits before the
// first dot as the word, "1 ", and yields "1.2" without a blank.
TEST(ReadVerOutput, PositionRulesOnOddOutputs) {
    struct VerCase {
        std::string_view ver;
        bool workstation, fallback_only;
        // The word includes its trailing blank, ready to be joined to the next part. With nothing
        // found only that blank is left, or "Server" and two blanks when workstation is false.
        std::string_view word, version;
    };
    const VerCase cases[] = {
        {"", true, false, " ", ""},
        {"", false, false, "Server  ", ""},
        {"]", true, false, " ", ""},
        {"Version 1.2]", true, true, "1 ", "1.2"},
        {"[Version 6.2.1]", true, false, "8 ", " 6.2.1"},
        {"x 10]", false, false, "Server 10 ", " 10"},
        {"a.b ion", true, true, " ", ""},  // the first "." stands before the start
    };
    for (const auto& c : cases) {
        auto r = ReadVerOutput(c.ver, c.workstation, c.fallback_only);
        EXPECT_EQ(r.word, c.word) << c.ver;
        EXPECT_EQ(r.version, c.version) << c.ver;
    }
}

}  // namespace
}  // namespace bw::osinfo
