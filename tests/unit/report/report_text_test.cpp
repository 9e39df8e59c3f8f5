/*
 * Checks how texts become the report's bytes. A ReportText is set up over a caller's string and
 * appends to it through +=, converting to UTF-8 or to the language's code page as told. A machine
 * text brings its own encoding along, while plain bytes are taken to be in that code page.
 * FirstCharacters, which cuts a machine text to a length, is checked here too.
 */
#include "report/report_text.h"

#include <gtest/gtest.h>

namespace bw::report {
namespace {

using platform::AnsiCodePage;
using platform::MachineText;
using platform::TextEncoding;

// A machine text in each target: the code page of the language, or UTF-8.
TEST(ReportText, EachTextConvertedOnceForItsTarget) {
    struct Case {
        MachineText text;
        AnsiCodePage code_page;
        bool utf8;
        std::string written;
    };
    // The same two letters take four bytes here and two in Windows-1251. Where the target lacks
    // them, one question mark stands for each letter, not for each byte.
    const MachineText cyrillic_utf8{"\xD0\x9F\xD0\x9A 1", TextEncoding::Utf8};  // "ПК 1"
    const MachineText cyrillic_1251{"\xCF\xCA 1", TextEncoding::CodePage};
    const Case cases[] = {
        {cyrillic_utf8, AnsiCodePage::Windows1251, false, "\xCF\xCA 1"},
        {cyrillic_utf8, AnsiCodePage::Windows1252, false, "?? 1"},  // the clipboard's code page has no Cyrillic
        {cyrillic_utf8, AnsiCodePage::Windows1252, true, "\xD0\x9F\xD0\x9A 1"},
        {cyrillic_1251, AnsiCodePage::Windows1251, false, "\xCF\xCA 1"},  // single-byte: as it is
        {cyrillic_1251, AnsiCodePage::Windows1251, true, "\xD0\x9F\xD0\x9A 1"},
        {{"caf\xE9", TextEncoding::CodePage}, AnsiCodePage::Windows1252, true, "caf\xC3\xA9"},
        {{"plain", TextEncoding::Utf8}, AnsiCodePage::Windows1251, false, "plain"},
    };
    for (const Case& c : cases) {
        // Written before the ReportText exists, so the comparison also shows that earlier content
        // is kept.
        std::string out = "<";
        ReportText text(out, c.code_page, c.utf8);
        text += c.text;
        text += ">";
        EXPECT_EQ(out, "<" + c.written + ">") << c.text.bytes;
    }
}

TEST(ReportText, VocabularyBytesAreInTheLanguagesCodePage) {
    std::string out;
    ReportText utf8(out, AnsiCodePage::Windows1251, true);
    utf8 += "\xCE\xD1 ";  // "ОС " as the Russian vocabulary holds it
    EXPECT_EQ(out, "\xD0\x9E\xD0\xA1 ");
    std::string raw;
    ReportText code_page(raw, AnsiCodePage::Windows1251, false);
    code_page += "\xCE\xD1 ";
    EXPECT_EQ(raw, "\xCE\xD1 ");
}

TEST(MachineText, FirstCharactersCountsCharactersNotBytes) {
    EXPECT_EQ(platform::FirstCharacters({"\xD0\x9F\xD0\x9A\xD0\x9C", TextEncoding::Utf8}, 2).bytes, "\xD0\x9F\xD0\x9A");
    // The byte FF can't begin a UTF-8 sequence and counts as one character: FF, the two-byte
    // letter and "a" make three.
    EXPECT_EQ(platform::FirstCharacters({"\xFF\xD0\x9F" "abc", TextEncoding::Utf8}, 3).bytes, "\xFF\xD0\x9F" "a");
    EXPECT_EQ(platform::FirstCharacters({"\xCF\xCA\xCC", TextEncoding::CodePage}, 2).bytes, "\xCF\xCA");
    // A limit beyond the end returns the whole text.
    EXPECT_EQ(platform::FirstCharacters({"ab", TextEncoding::Utf8}, 15).bytes, "ab");
}

}  // namespace
}  // namespace bw::report
