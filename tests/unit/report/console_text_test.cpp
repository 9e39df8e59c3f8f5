#include "report/console_text.h"

#include <gtest/gtest.h>

namespace bw::report {
namespace {

TEST(ConsoleText, RussianReportIsWindows1251) {
    // "КОМПЬЮТЕР ё№" in Windows-1251
    EXPECT_EQ(AnsiToUtf8("\xCA\xCE\xCC\xCF\xDC\xDE\xD2\xC5\xD0 \xB8\xB9", AnsiCodePage::Windows1251),
              "\xD0\x9A\xD0\x9E\xD0\x9C\xD0\x9F\xD0\xAC\xD0\xAE\xD0\xA2\xD0\x95\xD0\xA0 \xD1\x91\xE2\x84\x96");
}

TEST(ConsoleText, OtherReportsAreWindows1252) {
    EXPECT_EQ(AnsiToUtf8("\xE9\x80\x99", AnsiCodePage::Windows1252), "\xC3\xA9\xE2\x82\xAC\xE2\x84\xA2");  // é € ™
    EXPECT_EQ(AnsiToUtf8("\x81", AnsiCodePage::Windows1252), "\xEF\xBF\xBD");  // undefined byte
    EXPECT_EQ(AnsiToUtf8("\x98", AnsiCodePage::Windows1251), "\xEF\xBF\xBD");
    EXPECT_EQ(AnsiToUtf8(std::string("a\0b", 3), AnsiCodePage::Windows1252), std::string("a\0b", 3));
}

TEST(ConsoleText, TerminalGetsLineBreaksAndNoControlSequences) {
    struct Case {
        std::string report;
        bool lf;
        std::string shown;
    };
    const Case cases[] = {
        {"A\r\nB", true, "A\nB\n"},
        {"A\r\nB", false, "A\r\nB\r\n"},
        {"A\r\n", true, "A\n"},  // already ends with a line break
        {"", true, "\n"},
        {"x\x1B[2Jy", true, "x\xEF\xBF\xBD[2Jy\n"},  // an escape from a firmware text is shown, not obeyed
        {"a\tb\rc", true, "a\tb\xEF\xBF\xBD" "c\n"},   // a lone CR would overwrite the line
        {"\x9B", false, "\xE2\x80\xBA\r\n"},            // 0x9B is a printable quote in Windows-1252
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalText(c.report, AnsiCodePage::Windows1252, c.lf), c.shown) << c.report;
    }
}

}  // namespace
}  // namespace bw::report
