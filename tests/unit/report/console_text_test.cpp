#include "report/console_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    EXPECT_EQ(AnsiToUtf8("ab\xE9" "cd\x7F~", AnsiCodePage::Windows1252), "ab\xC3\xA9" "cd\x7F~");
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
        {"\r\n", true, "\n"},  // a line break alone is its own end
        {"\r\n", false, "\r\n"},
        {"x\x1B[2Jy", true, "x\xEF\xBF\xBD[2Jy\n"},  // an escape from a firmware text is shown, not obeyed
        {"a\tb\rc", true, "a\tb\xEF\xBF\xBD" "c\n"},   // a lone CR would overwrite the line
        {"\x9B", false, "\xE2\x80\xBA\r\n"},            // 0x9B is a printable quote in Windows-1252
        {"x\x7Fy~", true, "x\xEF\xBF\xBDy~\n"},             // DEL is a control character, the tilde before it not
        // Runs of plain ASCII between what must be converted, at both ends and in the middle.
        {"Slot 1: x\r\nSlot 2\x7F\xE9 end", true, "Slot 1: x\nSlot 2\xEF\xBF\xBD\xC3\xA9 end\n"},
        {"\xE9" "abc\r\r\ndef\x01", false, "\xC3\xA9" "abc\xEF\xBF\xBD\r\ndef\xEF\xBF\xBD\r\n"},
        {"~ \t\n", true, "~ \t\n"},
        // Long runs, tested a block at a time: what breaks a block is found inside it.
        {std::string(40, 'a') + "\x7F" + std::string(40, 'b'), true,
         std::string(40, 'a') + "\xEF\xBF\xBD" + std::string(40, 'b') + "\n"},
        {std::string(64, '~') + "\x1F" + std::string(31, ' ') + "\r\n", false,
         std::string(64, '~') + "\xEF\xBF\xBD" + std::string(31, ' ') + "\r\n"},
        {std::string(31, 'x') + "\t\n" + std::string(33, 'y') + "\x80", true,
         std::string(31, 'x') + "\t\n" + std::string(33, 'y') + "\xE2\x82\xAC\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalText(c.report, AnsiCodePage::Windows1252, c.lf), c.shown) << c.report;
    }
}

// A report already in UTF-8 keeps its characters; controls, C1 ones among them, and bytes of no
// sequence are shown as U+FFFD.
TEST(ConsoleText, Utf8ReportKeepsItsCharactersButNoControls) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xD0\xA0\xD0\xB5\xD0\xB4 12\r\nOK", "\xD0\xA0\xD0\xB5\xD0\xB4 12\nOK\n"},
        {"a\xC2\x9B" "b\xC2\xA0" "c", "a\xEF\xBF\xBD" "b\xC2\xA0" "c\n"},  // CSI as C1, then a no-break space
        {"\xC2\x80" "a\xC2\x9F" "b", "\xEF\xBF\xBD" "a\xEF\xBF\xBD" "b\n"},  // the first and the last C1 control
        {"\xE2\x82\xAC\x1B[0m", "\xE2\x82\xAC\xEF\xBF\xBD[0m\n"},
        {"x\xC3", "x\xEF\xBF\xBD\n"},                                   // a sequence cut at the end
        {"\xF0\x9F\x96\xA5 \xFF", "\xF0\x9F\x96\xA5 \xEF\xBF\xBD\n"},
    };
    for (const auto& [report, shown] : cases) EXPECT_EQ(TerminalText(report, AnsiCodePage::Utf8, true), shown) << report;
}

// --raw to a terminal: the code page's bytes and CR LF stay, what would drive the terminal does not.
TEST(ConsoleText, RawBytesForATerminalKeepTheCodePageButNoControls) {
    const struct {
        std::string report;
        AnsiCodePage code_page;
        std::string shown;
    } cases[] = {
        {"Maker \x1B]0;owned\x07 \x1B[2J\r\nnext", AnsiCodePage::Windows1252, "Maker ?]0;owned? ?[2J\r\nnext"},
        {"a\rb\tc\r\n\x7F", AnsiCodePage::Windows1252, "a?b\tc\r\n?"},  // a bare CR would overwrite the line
        // 0x9D is no character in Windows-1252 (and OSC to a Latin-1 terminal); 0x80 is the euro.
        {"\x9D\x80\xE9", AnsiCodePage::Windows1252, "?\x80\xE9"},
        {"\xC6\xE8\x98", AnsiCodePage::Windows1251, "\xC6\xE8?"},  // 0x98 is no character in Windows-1251
        {std::string(40, 'a') + "\x1B" + std::string(40, 'b'), AnsiCodePage::Windows1252,
         std::string(40, 'a') + "?" + std::string(40, 'b')},
    };
    for (const auto& c : cases) EXPECT_EQ(RawTerminalBytes(c.report, c.code_page), c.shown) << c.report;
}

TEST(ConsoleText, MessagesShowControlCharactersEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"unknown field [\"\x1B]0;owned\x07\"]", "unknown field [\"\\x1B]0;owned\\x07\"]"},
        {"a\nb\rc\td\x7F", "a\\x0Ab\\x0Dc\\x09d\\x7F"},         // one line stays one line
        {"\xC2\x9B" "31m \xC2\xA0", "\\u009B31m \xC2\xA0"},    // C1 CSI escaped, a no-break space kept
        {"\x9B\xFF\xC0\x80 \xED\xA0\x80", "\\x9B\\xFF\\xC0\\x80 \\xED\\xA0\\x80"},  // no UTF-8, or overlong, surrogate
        {"\xD0\x96 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xD0\x96 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"\xE2\x82", "\\xE2\\x82"},  // cut short
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(EscapedMessage(message), shown) << message;
}

TEST(ConsoleText, LinuxClipboardGetsLfLineBreaksAndNothingAdded) {
    EXPECT_EQ(ClipboardUtf8("A\r\n\r\nB\xE9", AnsiCodePage::Windows1252), "A\n\nB\xC3\xA9");
    EXPECT_EQ(ClipboardUtf8("\xCA\r\n", AnsiCodePage::Windows1251), "\xD0\x9A\n");  // no break added or dropped
    EXPECT_EQ(ClipboardUtf8("a\tb", AnsiCodePage::Windows1252), "a\tb");
}

TEST(ConsoleText, RawListingBreaksLinesAsTheReportDoes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"SMBIOS 3.3\nHandle 0x0000\n", "SMBIOS 3.3\r\nHandle 0x0000\r\n"},
        {"\n\nlast", "\r\n\r\nlast"},
        {"already\r\n", "already\r\n"},  // never CR CR LF
        {"", ""},
    };
    for (const auto& [listing, raw] : cases) EXPECT_EQ(CrLfLineBreaks(listing), raw) << listing;
}

// A text field ending a bracketed paste (ESC [201~) or setting a title must not reach a terminal the
// clipboard is pasted into: the clipboard is filtered as the terminal's text is.
TEST(ConsoleText, ClipboardFiltersControlCharactersAsTheTerminalDoes) {
    const std::string cases[] = {"Board \x1B[201~rm -rf ~\r\n", "a\rb", "bell\x07 del\x7F", "csi \x9B" "2J"};
    for (const std::string& report : cases) {
        const std::string copied = ClipboardUtf8(report, AnsiCodePage::Windows1252);
        EXPECT_EQ(copied.find_first_of("\x1B\x07\x7F\r"), std::string::npos) << report;
        std::string shown = TerminalText(report, AnsiCodePage::Windows1252, true);
        if (!report.ends_with("\r\n")) shown.pop_back();  // the line break the terminal gets added
        EXPECT_EQ(copied, shown) << report;
    }
    EXPECT_EQ(ClipboardUtf8("x\x1B[201~y", AnsiCodePage::Windows1252), "x\xEF\xBF\xBD[201~y");
}

// A long report goes to the terminal in pieces: together they are the whole text, no CR LF or
// character is split between two, the end's line break is added once, and a refused piece stops it.
TEST(ConsoleText, TerminalPiecesAreTheWholeText) {
    std::string report, shown;
    for (int i = 0; i < 60000; ++i) {
        report += i % 7 ? "caf\xE9\r\n" : "\x1B\r\n";
        shown += i % 7 ? "caf\xC3\xA9\n" : "\xEF\xBF\xBD\n";
    }
    for (const bool ends_with_break : {true, false}) {
        const std::string whole = ends_with_break ? report : report + "last";
        std::vector<std::string> pieces;
        EXPECT_TRUE(TerminalTextPieces(whole, AnsiCodePage::Windows1252, true, [&](std::string_view piece) {
            pieces.emplace_back(piece);
            return true;
        }));
        ASSERT_GT(pieces.size(), 2u);
        std::string joined;
        for (const std::string& piece : pieces) {
            EXPECT_TRUE(piece.ends_with('\n'));
            joined += piece;
        }
        EXPECT_EQ(joined, ends_with_break ? shown : shown + "last\n");
    }
    // Whole lines of at most 64 KiB: plain ASCII lines of 16 bytes fill a piece exactly.
    std::string lines;
    for (int i = 0; i < 10000; ++i) lines += "0123456789abcde\n";
    std::vector<std::size_t> sizes;
    EXPECT_TRUE(TerminalTextPieces(lines, AnsiCodePage::Windows1252, true, [&](std::string_view piece) {
        sizes.push_back(piece.size());
        return true;
    }));
    EXPECT_EQ(sizes, (std::vector<std::size_t>{65536, 65536, 160000 - 2 * 65536}));
    int taken = 0;
    EXPECT_FALSE(TerminalTextPieces(report, AnsiCodePage::Windows1252, false, [&](std::string_view) { return ++taken, false; }));
    EXPECT_EQ(taken, 1);
}

}  // namespace
}  // namespace bw::report
