// The battery line, the BIOS section in its registry and ROM forms, and the install date.
#include <gtest/gtest.h>

#include "report/cp1251_literal.h"
#include "unit/report/section_fixture.h"

namespace bw::testing {
namespace {

using report::detail::Cp1251;

// These paths carry no root name; the tests below also use them directly as keys into
// machine.json.registry.
const std::string kBios = "HARDWARE\\DESCRIPTION\\System\\BIOS";
const std::string kSystem = "HARDWARE\\DESCRIPTION\\System";
const std::string kCurrentVersion = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// Platform 2 takes the registry form and platform 1 the ROM form; any other number, such as 0 in
// the last test, gives no section.
constexpr unsigned kNt = 2, kWin9x = 1;

auto Bios(unsigned platform_id) { return ComposeBios(platform_id); }

TEST_F(SectionsTest, BatteryLine) {
    EXPECT_EQ(Run(ComposeBatterySection), "");
    // In a type 22 structure the byte at offset 9 selects the chemistry, here 6 for Lithium-ion.
    // With no text at offset 6 the date and its semicolon are left out.
    table.Add(22, 0x1A).Set8(9, 6);
    EXPECT_EQ(Run(ComposeBatterySection), "\r\n\r\nBATTERY Lithium-ion.");
    // The builder is emptied first, since the undated battery would otherwise remain the first one
    // in the table.
    table = SmbiosTableBuilder();
    table.Add(22, 0x1A).Str(6, "01/02/2010").Set8(9, 6);
    // A second battery adds nothing to the line: the first structure decides it.
    table.Add(22, 0x1A).Str(6, "second").Set8(9, 3);
    EXPECT_EQ(Run(ComposeBatterySection), "\r\n\r\nBATTERY Lithium-ion; 01/02/2010.");
    EXPECT_EQ(Run(ComposeBatterySection, true),
              std::string("\r\n\r\n") + std::string(Cp1251<u8"БАТАРЕЯ">()) + " Lithium-ion; 01/02/2010.");
}

TEST_F(SectionsTest, BiosFromTheBiosKey) {
    SetRegistry(kBios, "BIOSVendor", Text("Acme BIOS"));
    SetRegistry(kBios, "BIOSVersion", Text("1.07"));
    SetRegistry(kBios, "BIOSReleaseDate", Text("05/12/2011"));
    // Once the BIOS key exists, the older values under the System key do not show in the section.
    SetRegistry(kSystem, "SystemBiosDate", Text("never read"));
    EXPECT_EQ(Run(Bios(kNt)), "\r\n\r\nBIOS\r\nAcme BIOS 1.07\r\n05/12/2011");
}

TEST_F(SectionsTest, BiosKeyWithoutVendorHasNoHeader) {
    SetRegistry(kBios, "BIOSVersion", Text("1.07"));
    SetRegistry(kBios, "BIOSReleaseDate", Text("05/12/2011"));
    // The header comes out together with the vendor, so without one the text starts with the blank
    // that separates vendor and version.
    EXPECT_EQ(Run(Bios(kNt)), " 1.07\r\n05/12/2011");
}

// A value of an unexpected type costs its own piece, and the section goes on.
TEST_F(SectionsTest, BiosValueOfUnexpectedTypeIsAbsent) {
    SetRegistry(kBios, "BIOSVendor", Dword(7));
    SetRegistry(kBios, "BIOSVersion", Text("1.07"));
    // These bytes would read as "05" if the type were ignored, so the missing date shows that the
    // type is checked.
    SetRegistry(kBios, "BIOSReleaseDate", platform::RegValue{platform::RegType::Binary, {'0', '5'}});
    SetRegistry(kCurrentVersion, "InstallDate", Dword(1300000000));
    EXPECT_EQ(Run(Bios(kNt)), " 1.07");
    EXPECT_EQ(install_date, "3/13/2011");
}

TEST_F(SectionsTest, BiosFallbackToTheSystemKey) {
    struct Case {
        const char* name;
        // An empty optional means that the value is missing, an empty string that it exists with
        // zero bytes. The lengths are given explicitly because the texts contain NULs: a run of
        // them between texts gives one line break, and those at the end give none.
        std::optional<std::string> version_bytes;  // SystemBiosVersion as raw bytes
        std::optional<std::string> date;
        const char* out;
    } cases[] = {
        {"multi_text", std::string("V1\0V2\0\0", 7), "05/12/11", "\r\n\r\nBIOS\r\nV1\r\nV2\r\n05/12/11"},
        {"runs_of_zeros_one_break", std::string("A\0\0\0B\0", 6), std::nullopt, "\r\n\r\nBIOS\r\nA\r\nB"},
        {"date_only", std::nullopt, "05/12/11", "\r\n\r\nBIOS 05/12/11"},
        {"empty_version_value", std::string(), "05/12/11", "\r\n\r\nBIOS 05/12/11"},
        {"nothing", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine.json.registry.clear();
        // Indexing creates the key without values. The BIOS key stays absent after the clear,
        // which is what leads to the fallback.
        machine.json.registry[kSystem];
        if (c.version_bytes)
            SetRegistry(kSystem, "SystemBiosVersion",
                        platform::RegValue{platform::RegType::MultiSz, {c.version_bytes->begin(), c.version_bytes->end()}});
        if (c.date) SetRegistry(kSystem, "SystemBiosDate", Text(*c.date));
        EXPECT_EQ(Run(Bios(kNt)), c.out);
    }
}

TEST_F(SectionsTest, WithoutKeysNoBiosSectionAndNoInstallDate) {
    EXPECT_EQ(Run(Bios(kNt)), "");
    EXPECT_EQ(install_date, "");
    // Indexing creates the key, so this checks an existing key whose InstallDate is missing.
    machine.json.registry[kCurrentVersion];  // the key without the value
    EXPECT_EQ(Run(Bios(kNt)), "");
    EXPECT_EQ(install_date, "");
}

TEST_F(SectionsTest, InstallDateInTheLocaleShortDate) {
    struct Case {
        const char* picture;
        std::uint32_t seconds;
        const char* text;
    } cases[] = {
        {"M/d/yyyy", 1300000000, "3/13/2011"},
        {"dd.MM.yyyy", 1300000000, "13.03.2011"},
        {"yy-M-d", 1300000000, "11-3-13"},
        {"dd.MM.yyyy", 0, "01.01.1970"},
        {"dd.MM.yyyy", 3000000000u, "24.01.2065"},  // past 2038: the value is unsigned
        {"dd.MM.yyyy", 0xFFFFFFFFu, "07.02.2106"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        system.format.short_date = c.picture;
        SetRegistry(kCurrentVersion, "InstallDate", Dword(c.seconds));
        // The date does not appear in the section text; it is left in install_date for a later
        // line.
        EXPECT_EQ(Run(Bios(kNt)), "");
        EXPECT_EQ(install_date, c.text) << c.seconds;
    }
}

class RomBios : public SectionsTest {
protected:
    // Stores the characters without a closing NUL and replaces what the address held before. An
    // address never recorded makes a read fail, which differs from one recorded with an empty
    // text.
    void Rom(std::uint32_t address, const std::string& text) { machine.json.rom[address].assign(text.begin(), text.end()); }
};

TEST_F(RomBios, NamedTextsAtTheirAddresses) {
    Rom(0xFE061, "Award Modular BIOS v4.51PG");
    Rom(0xFE0C1, "Copyright (C) 1984-98");
    Rom(0xFEC71, "05/12/98-i440BX");
    Rom(0xFFFF5, "05/12/98");
    EXPECT_EQ(Run(Bios(kWin9x)),
              "\r\n\r\nBIOS\r\nAward Modular BIOS v4.51PG\r\nCopyright (C) 1984-98\r\n05/12/98-i440BX\r\n05/12/98");
    EXPECT_EQ(install_date, "");
}

TEST_F(RomBios, ScanForANameWhenTheFirstTextIsNotOne) {
    Rom(0xFE061, "award");
    Rom(0xFE000, "");
    Rom(0xFE001, "A");
    Rom(0xFE002, "AMIBIOS (C)1996");
    Rom(0xFFFF5, "07/15/95");
    EXPECT_EQ(Run(Bios(kWin9x)), "\r\n\r\nBIOS\r\nAMIBIOS (C)1996\r\n07/15/95");

    // A name starts with a character from '(' to 'Z' followed by one from '(' to 'z'.
    for (const auto& [start, taken] : {std::pair{"(z BIOS", true}, std::pair{"Z( BIOS", true}, std::pair{"'z BIOS", false},
                                       std::pair{"[z BIOS", false}, std::pair{"A' BIOS", false}, std::pair{"A{ BIOS", false}}) {
        // 0xFE001 comes before 0xFE002, so a valid start wins over the AMIBIOS text. The rejected
        // characters are the direct neighbours of the ranges: the apostrophe before '(', '[' after
        // 'Z' and '{' after 'z'.
        Rom(0xFE001, start);
        EXPECT_EQ(Run(Bios(kWin9x)), std::string("\r\n\r\nBIOS\r\n") + (taken ? start : "AMIBIOS (C)1996") + "\r\n07/15/95")
            << start;
    }
}

TEST_F(RomBios, FailedReadsShowQuestionMarks) {
    EXPECT_EQ(Run(Bios(kWin9x)), "\r\n\r\nBIOS\r\n???");
    Rom(0xFE061, "Award");
    Rom(0xFE0C1, "Copyright");
    EXPECT_EQ(Run(Bios(kWin9x)), "\r\n\r\nBIOS\r\n???");  // the copyright text at 0xFEC71 is missing
    machine.json.rom.clear();
    Rom(0xFE061, "x");
    // Fills 0xFE000 to 0xFE0FF with texts that are no names, as 'z' is past 'Z'. This also
    // overwrites the "x" at 0xFE061, which changes nothing since neither is a name.
    for (std::uint32_t i = 0; i < 256; ++i) Rom(0xFE000 + i, "zz");
    Rom(0xFFFF5, "date");
    EXPECT_EQ(Run(Bios(kWin9x)), "\r\n\r\nBIOS\r\n???");  // no name found: 0xFE100 is not recorded
}

// Both values are present, so the empty results come from the platform number alone.
TEST_F(SectionsTest, OtherPlatformsHaveNoBiosSection) {
    SetRegistry(kBios, "BIOSVendor", Text("Acme BIOS"));
    SetRegistry(kCurrentVersion, "InstallDate", Dword(1300000000));
    EXPECT_EQ(Run(Bios(0)), "");
    EXPECT_EQ(install_date, "");
}

}  // namespace
}  // namespace bw::testing
