#include "platform/ansi_code_page.h"

#include <gtest/gtest.h>

#include "report/console_text.h"

namespace bw::platform {
namespace {

TEST(Utf8ToAnsi, CharactersTheCodePageHoldsBecomeTheirBytesOthersAQuestionMark) {
    struct Case {
        const char* utf8;
        AnsiCodePage code_page;
        std::string ansi;
    };
    const Case cases[] = {
        {"D\xC3\xA9" "bian", AnsiCodePage::Windows1252, "D\xE9" "bian"},          // é
        {"\xE2\x82\xAC \xE2\x84\xA2 \xC5\xB8", AnsiCodePage::Windows1252, "\x80 \x99 \x9F"},  // € ™ Ÿ
        {"\xD0\x9A\xD0\xBE\xD0\xBC\xD0\xBF", AnsiCodePage::Windows1251, "\xCA\xEE\xEC\xEF"},  // Комп
        {"\xD0\x81\xD1\x91 \xE2\x84\x96", AnsiCodePage::Windows1251, "\xA8\xB8 \xB9"},        // Ёё №
        {"\xD0\x9A", AnsiCodePage::Windows1252, "?"},                              // Cyrillic in 1252
        {"\xC3\xA9", AnsiCodePage::Windows1251, "?"},                              // é in 1251
        {"\xE6\x97\xA5\xF0\x9F\x98\x80", AnsiCodePage::Windows1252, "??"},          // CJK, emoji: one each
        {"\xEF\xBF\xBD", AnsiCodePage::Windows1252, "?"},                          // U+FFFD is in neither
        {"plain ASCII\t~", AnsiCodePage::Windows1251, "plain ASCII\t~"},
        {"\x7F", AnsiCodePage::Windows1252, "\x7F"},                             // DEL, the last of ASCII
        {"\xC2\x80", AnsiCodePage::Windows1252, "?"},                              // U+0080, not the euro's 0x80
        // Kept as the system gave it: only bytes of no well-formed sequence change.
        {"\xD0\x9A\xD0\xBE \xE2\x84\x96", AnsiCodePage::Utf8, "\xD0\x9A\xD0\xBE \xE2\x84\x96"},
        {"a\xFF\xD0", AnsiCodePage::Utf8, "a??"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToAnsi(c.utf8, c.code_page), c.ansi) << c.utf8;
}

TEST(Utf8ToAnsi, EveryByteOfABrokenSequenceIsOneQuestionMark) {
    struct Case {
        std::string utf8, ansi;
    };
    const Case cases[] = {
        {"D\xC3" "bian", "D?bian"},            // lead byte without its continuation
        {"\xE2\x82" "A", "??A"},               // truncated three-byte sequence
        {"\x80\xBF", "??"},                    // lone continuation bytes
        {"\xC0\xAF", "??"},                    // overlong '/'
        {"\xED\xA0\x80", "???"},               // surrogate
        {"\xF4\x90\x80\x80", "????"},          // past U+10FFFF
        {"\xFF\xE9", "??"},                    // Latin-1 bytes are no UTF-8
        {"\xC3\xA9\xC3", "\xE9?"},             // cut at the end
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToAnsi(c.utf8, AnsiCodePage::Windows1252), c.ansi);
}

// One table serves both directions: every byte a code page defines comes back from its character.
TEST(Utf8ToAnsi, EveryDefinedByteRoundTripsThroughUtf8) {
    for (const AnsiCodePage page : {AnsiCodePage::Windows1251, AnsiCodePage::Windows1252})
        for (unsigned b = 0; b <= 0xFF; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const bool defined = CharacterOf(static_cast<unsigned char>(b), page) != 0xFFFD;
            EXPECT_EQ(Utf8ToAnsi(report::AnsiToUtf8(byte, page), page), defined ? byte : "?") << b;
        }
}

TEST(Utf8ToUtf16, CharactersAndSurrogatePairsWithReplacementForBrokenBytes) {
    const struct {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {
        {"A\xD0\x96\xE2\x80\x93", u"A\u0416\u2013"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},        // above the basic plane: a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xFF\xC0\x80x", u"\uFFFD\uFFFD\uFFFDx"},  // stray byte, overlong form: one each
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},    // an encoded surrogate is no character
        {"\xE2\x80", u"\uFFFD\uFFFD"},              // cut short at the end
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
}

}  // namespace
}  // namespace bw::platform
