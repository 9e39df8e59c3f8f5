/*
 * Checks the hexadecimal and ASCII helpers with literal inputs, mostly at the edges of the
 * accepted ranges, where a comparison off by one would show.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/ascii.h"
#include "base/hex.h"

namespace bw::base {
namespace {

TEST(Hex, DigitValuesOfEitherCaseAndNothingElse) {
    struct Case {
        char c;
        int value;
    };
    // The rejected characters sit next to the accepted ranges: '/' and ':' enclose the digits, '@'
    // comes just before 'A' and 'g' just after 'f'. '\xC1' is 'A' with the top bit set, negative
    // where char is signed.
    for (const Case& k : {Case{.c = '0', .value = 0}, Case{.c = '9', .value = 9}, Case{.c = 'a', .value = 10},
                          Case{.c = 'F', .value = 15}, Case{.c = 'g', .value = -1}, Case{.c = '/', .value = -1},
                          Case{.c = ':', .value = -1}, Case{.c = '@', .value = -1}, Case{.c = '\xC1', .value = -1}})
        EXPECT_EQ(HexDigitValue(k.c), k.value) << k.c;
}

TEST(Hex, WritesUpperCaseZeroPaddedAndKeepsOnlyTheLowDigits) {
    EXPECT_EQ(HexDigits(0xF0000, 5), "F0000");
    EXPECT_EQ(HexDigits(0xABC, 8), "00000ABC");
    // Six digits do not fit in four, so the high 12 are dropped.
    EXPECT_EQ(HexDigits(0x123456, 4), "3456");
    std::string out;
    AppendHexByte(out, 0x0F);
    // The second call must add to the text already there.
    AppendHexByte(out, 0xA0);
    EXPECT_EQ(out, "0FA0");
}

TEST(Ascii, CaseFoldsOnlyTheAsciiLetters) {
    EXPECT_TRUE(EqualsIgnoringAsciiCase("HARDWARE\\Description", "hardware\\DESCRIPTION"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("abc", "abcd"));
    EXPECT_FALSE(EqualsIgnoringAsciiCase("abcd", std::string_view("abcd").substr(0, 3)));  // a prefix of the same bytes
    EXPECT_FALSE(EqualsIgnoringAsciiCase("\xC0", "\xE0"));  // letters of a code page are not folded
    EXPECT_EQ(UpperAscii("sse4_2\xE0"), "SSE4_2\xE0");
}

TEST(Ascii, PrintableIsSpaceToTildeDelIsNot) {
    for (const auto& [c, printable] : {std::pair{0x1F, false}, std::pair{0x20, true}, std::pair{0x7E, true},
                                       std::pair{0x7F, false}, std::pair{0x80, false}})
        EXPECT_EQ(IsAsciiPrintable(static_cast<unsigned char>(c)), printable) << c;
}

}  // namespace
}  // namespace bw::base
