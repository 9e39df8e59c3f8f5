#include "osinfo/windows_version.h"

#include <gtest/gtest.h>

#include "fake_os.h"

namespace bw::osinfo {
namespace {

using platform::VersionRecord;

constexpr std::string_view kVer10 = "\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n";

struct NamingCase {
    std::string_view what;
    VersionRecord record;
    std::optional<std::uint16_t> arch;
    std::map<int, int> metrics;
    std::optional<std::string> ver;
    std::optional<std::string> product_name;     // CurrentVersion opens and holds ProductName
    std::optional<std::string> product_options;  // ProductOptions opens and holds ProductType
    bool hotfix_key;
    bool with_version;
    std::string_view expected;
};

VersionRecord Nt(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::string sp,
                 std::uint8_t type = 1, std::uint16_t suite = 0x100, bool extended = true) {
    return {2, extended, major, minor, build, std::move(sp), suite, type};
}
VersionRecord Nine(std::uint32_t minor, std::uint32_t build, std::string sp) {
    return {1, false, 4, minor, build, std::move(sp), 0, 0};
}

const NamingCase kCases[] = {
    {"XP", Nt(5, 1, 2600, "Service Pack 3"), 0, {}, {}, {}, {}, false, true,
     "Microsoft Windows XP Professional 5.1.2600 Service Pack 3"},
    {"XP without version, empty pack", Nt(5, 1, 2600, ""), 0, {}, {}, {}, {}, false, false,
     "Microsoft Windows XP Professional"},
    {"XP home", Nt(5, 1, 2600, "", 1, 0x0300), 0, {}, {}, {}, {}, false, true, "Microsoft Windows XP Home 5.1.2600"},
    {"XP media center before home", Nt(5, 1, 2600, "", 1, 0x0200), 0, {{87, 1}}, {}, {}, {}, false, true,
     "Microsoft Windows XP Media Center 5.1.2600"},
    {"XP x64", Nt(5, 2, 3790, "Service Pack 2"), 9, {}, {}, {}, {}, false, true,
     "Microsoft Windows XP Professional x64 5.2.3790 Service Pack 2"},
    {"2003 enterprise x64", Nt(5, 2, 3790, "", 3, 0x0002), 9, {}, {}, {}, {}, false, true,
     "Microsoft Windows Server 2003 Enterprise x64 5.2.3790"},
    {"2003 standard x64 (Wine win2003)", Nt(5, 2, 3790, "Service Pack 2", 3, 0x0000), 9, {}, {}, {}, {}, false, true,
     "Microsoft Windows Server 2003 Standard x64 5.2.3790 Service Pack 2"},
    {"2003 web needs the whole mask", Nt(5, 2, 3790, "", 3, 0x0410), 0, {}, {}, {}, {}, false, true,
     "Microsoft Windows Server 2003 Standard 5.2.3790"},
    {"2003 web", Nt(5, 2, 3790, "", 3, 0x0400), 0, {}, {}, {}, {}, false, true,
     "Microsoft Windows Server 2003 Web 5.2.3790"},
    {"2003 cluster", Nt(5, 2, 3790, "", 3, 0x4082), 0, {}, {}, {}, {}, false, true,
     "Microsoft Windows Server 2003 Computer Cluster 5.2.3790"},
    {"2003 R2 domain controller", Nt(5, 2, 3790, "", 2, 0x0080), 9, {{89, 1}}, {}, {}, {}, false, true,
     "Microsoft Windows Server 2003 R2 Datacenter x64 5.2.3790"},
    {"storage server keeps its blank", Nt(5, 2, 3790, "", 3, 0x2000), 0, {}, {}, {}, {}, false, true,
     "Microsoft Windows Storage Server 2003 Standard 5.2.3790"},
    {"2003 itanium", Nt(5, 2, 3790, "", 3, 0x0002), 6, {}, {}, {}, {}, false, true,
     "Microsoft Windows Server 2003 Enterprise for Itanium-based Systems 5.2.3790"},
    {"2003 odd architecture", Nt(5, 2, 3790, "", 3, 0), 0xC, {}, {}, {}, {}, false, true,
     "Microsoft Windows Server 2003 Unknown on Architecture 0xC 5.2.3790"},
    {"2000 advanced server", Nt(5, 0, 2195, "Service Pack 4", 3, 0x0002), 0, {}, {}, {}, {}, false, true,
     "Microsoft Windows 2000 Advanced Server 5.0.2195 Service Pack 4"},
    {"7 with a product name", Nt(6, 1, 7601, "Service Pack 1"), 9, {}, {}, "Windows 7 Ultimate", {}, false, true,
     "Windows 7 Ultimate 64-bit 6.1.7601 Service Pack 1"},
    {"vista, key unopenable, 32-bit", Nt(6, 0, 6002, "Service Pack 2"), 0, {}, {}, {}, {}, false, true,
     "Microsoft Windows Vista  32-bit 6.0.6002 Service Pack 2"},
    {"2008 on itanium: no width", Nt(6, 0, 6001, "", 3), 6, {}, {}, {}, {}, false, true,
     "Microsoft Windows Server 2008  6.0.6001"},
    {"6.2 with ver holding 10.x", Nt(6, 2, 9200, ""), 9, {}, std::string(kVer10), "Windows 10 Pro", {}, false, true,
     "Windows 10 Pro 64-bit  10.0.19045.3803"},
    {"6.2, version key unopenable", Nt(6, 2, 9200, ""), 9, {}, std::string(kVer10), {}, {}, false, true,
     "Microsoft Windows 10  64-bit  10.0.19045.3803"},
    {"6.2 server, ver of 6.2", Nt(6, 2, 9200, "", 3), 9, {}, "\r\nMicrosoft Windows [Version 6.2.9200]\r\n", {}, {},
     false, true, "Microsoft Windows Server 2012  64-bit  6.2.9200"},
    {"6.2 under Wine win81: no brackets", Nt(6, 2, 9200, ""), 9, {}, "\r\nMicrosoft Windows 6.3.9600\r\n",
     "Microsoft Windows 8.1", {}, false, true, "Microsoft Windows 8.1 64-bit 6.2.9200"},
    {"6.2 without an interpreter", Nt(6, 2, 9200, ""), 0, {}, {}, {}, {}, false, true,
     "Microsoft Windows   32-bit 6.2.9200"},
    {"NT 10.0 reported directly", Nt(10, 0, 19045, ""), 9, {}, {}, "Windows 10 Pro", {}, false, true,
     "Microsoft Windows 10 Unknown Workstation 10.0.19045"},
    {"unknown major, workstation", Nt(11, 0, 22000, ""), 9, {}, "\r\nMicrosoft Windows [Version 11.0.22000]\r\n", {},
     {}, false, true, "Microsoft Windows 11 Unknown Workstation 11.0.22000"},
    {"unknown major, server", Nt(7, 1, 100, "", 3), 9, {}, "\r\nMicrosoft Windows [Version 7.1.100]\r\n", {}, {},
     false, true, "Microsoft Windows Server 7 Unknown Server 7.1.100"},
    {"NT 4 with the hotfix key", Nt(4, 0, 1381, "Service Pack 6"), 0, {}, {}, {}, {}, true, true,
     "Microsoft Windows NT Workstation 4.0.1381 Service Pack 6a"},
    {"NT 4 without the hotfix key", Nt(4, 0, 1381, "Service Pack 6", 2, 0x0002), 0, {}, {}, {}, {}, false, true,
     "Microsoft Windows NT Server 4.0 Enterprise 4.0.1381 Service Pack 6"},
    {"NT 4 basic query, product options", Nt(4, 0, 1381, "Service Pack 5", 0, 0, false), 0, {}, {}, {}, "LanmanNt",
     false, true, "Microsoft Windows NT Server 4.0.1381 Service Pack 5"},
    {"NT 4 basic query, odd product type", Nt(4, 0, 1381, "", 0, 0, false), 0, {}, {}, {}, "Other", false, true,
     "Microsoft Windows NT Unknown 4.0.1381"},
    {"NT 4 basic query, no key", Nt(4, 0, 1381, "", 0, 0, false), 0, {}, {}, {}, {}, false, true,
     "Microsoft Windows NT  4.0.1381"},
    {"odd product type", Nt(5, 1, 2600, "", 7), 0, {}, {}, {}, {}, false, true, "Microsoft Windows XP Unknown 5.1.2600"},
    {"95 OSR 2.5", Nine(0, 0x040004BE, " C "), {}, {}, {}, {}, {}, false, true,
     "Microsoft Windows 95 OSR 2.5 4.0.1214  C "},
    {"95 build 1214 without C", Nine(0, 1214, " B"), {}, {}, {}, {}, {}, false, true,
     "Microsoft Windows 95 OSR 2.1 4.0.1214  B"},
    {"95 OSR 1", Nine(0, 950, " A"), {}, {}, {}, {}, {}, false, true, "Microsoft Windows 95 OSR 1 4.0.950  A"},
    {"98 SE by build", Nine(10, 2222, ""), {}, {}, {}, {}, {}, false, true, "Microsoft Windows 98 SE 4.10.2222"},
    {"98", Nine(10, 1998, " "), {}, {}, {}, {}, {}, false, true, "Microsoft Windows 98 4.10.1998"},
    {"98 SE (Wine win98)", Nine(10, 0x040A0AAE, " A "), {}, {}, {}, {}, {}, false, true,
     "Microsoft Windows 98 SE 4.10.2734  A "},
    {"Millennium", Nine(90, 3000, ""), {}, {}, {}, {}, {}, false, true, "Microsoft Windows Millennium 4.90.3000"},
    {"unknown 9x", Nine(20, 1, ""), {}, {}, {}, {}, {}, false, true, "Microsoft Windows Unknown 9x 4.20.1"},
    {"unknown platform", {3, true, 6, 1, 1, "", 0, 1}, 0, {}, {}, {}, {}, false, true, "unknown"},
};

TEST(WindowsDescription, NamesEveryKnownEditionAndItsFallbacks) {
    for (const auto& c : kCases) {
        testing::FakeOs os;
        os.version = c.record;
        os.architecture = c.arch;
        os.metrics = c.metrics;
        os.ver = c.ver;
        testing::FakeRegistry reg;
        if (c.product_name) reg.SetText(std::string(kCurrentVersionKey), "ProductName", *c.product_name);
        else if (c.record.major == 10) reg.SetText(std::string(kCurrentVersionKey), "ProductName", "ignored");
        if (c.product_options) reg.SetText(std::string(kProductOptionsKey), "ProductType", *c.product_options);
        if (c.hotfix_key) reg.keys[std::string(kHotfixQ246009Key)];
        EXPECT_EQ(WindowsDescription(os, reg, c.with_version), c.expected) << c.what;
    }
}

TEST(WindowsDescription, FailedVersionQueryIsUnknown) {
    testing::FakeOs os;
    testing::FakeRegistry reg;
    EXPECT_EQ(WindowsDescription(os, reg, true), "unknown");
    EXPECT_FALSE(ReadWindowsVersion(os, reg).has_value());
}

TEST(WindowsDescription, RunsVerOnlyWhereTheRecordIsNotTrusted) {
    testing::FakeRegistry reg;
    for (auto [major, minor, runs] : {std::tuple{6u, 2u, 1}, {11u, 0u, 1}, {2u, 0u, 1}, {6u, 1u, 0}, {10u, 0u, 0},
                                      {5u, 1u, 0}, {6u, 4u, 0}}) {
        testing::FakeOs os;
        os.version = Nt(major, minor, 1, "");
        os.ver = std::string(kVer10);
        WindowsDescription(os, reg, true);
        EXPECT_EQ(os.ver_calls, runs) << major << "." << minor;
    }
}

TEST(WindowsDescription, NonTextProductNameLeavesTheNameAsBuilt) {
    testing::FakeOs os;
    os.version = Nt(6, 1, 7601, "");
    os.architecture = 9;
    testing::FakeRegistry reg;
    reg.keys[std::string(kCurrentVersionKey)]["ProductName"] = {platform::RegType::Dword, {1, 0, 0, 0}};
    EXPECT_EQ(WindowsDescription(os, reg, true), "Microsoft Windows 7  64-bit 6.1.7601");
}

TEST(ReadVerOutput, PositionRulesOnOddOutputs) {
    struct VerCase {
        std::string_view ver;
        bool workstation, fallback_only;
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
