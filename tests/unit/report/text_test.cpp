/*
 * Pins the results of the small string helpers on literal inputs, with the edge cases (empty text,
 * all-space text, bytes above 127) beside the ordinary ones. The helpers are checked one by one,
 * and no state passes between tests. Where several rules meet, a table of cases runs through one
 * loop, and the failing input is printed with the mismatch.
 */
#include "report/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace bw::report {
namespace {

TEST(Text, TrimRemovesEveryControlAndSpaceAtBothEnds) {
    EXPECT_EQ(Trim(" \t\r\n\x01 abc d \x1F\x20"), "abc d");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim(""), "");
    // Bytes above 127 are text, not white space, even though they are negative as char.
    EXPECT_EQ(Trim("\xA0x\xFF"), "\xA0x\xFF");
}

TEST(Text, LowerAsciiTouchesOnlyLatinCapitals) {
    EXPECT_EQ(LowerAscii("N/A Not Available@[Z]"), "n/a not available@[z]");
    const std::string cyrillic = "\xCD\xC5\xD2 \xED\xE5\xF2";  // "НЕТ нет" in Windows-1251
    EXPECT_EQ(LowerAscii(cyrillic), cyrillic);
}

TEST(Text, ContainsIsCaseSensitiveAndEmptyMatchesNothing) {
    EXPECT_TRUE(Contains("To Be Filled", "Fill"));
    EXPECT_FALSE(Contains("To Be Filled", "fill"));
    EXPECT_FALSE(Contains("anything", ""));
    EXPECT_FALSE(Contains("", ""));
    EXPECT_FALSE(Contains("ab", "abc"));
}

TEST(Text, PlaceholderMatchesTrimmedLowerCasedText) {
    // Filters are substrings, so "avail" catches "Not Available" once the text is lower-cased; the
    // filters here are already in lower case.
    struct Case {
        const char* text;
        bool placeholder;
    };
    const Case cases[] = {
        {"  N/A  ", true},
        {"Not Available", true},
        {"To be filled by O.E.M.", true},
        {"ASUSTeK COMPUTER INC.", false},
        {"\xCD\xC5\xD2", false},  // Cyrillic never matches a Latin filter
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlaceholder(c.text, {"n/a", "avail", "fill"}), c.placeholder) << c.text;
    }
    // With no filters nothing counts as a placeholder, not even text that matched above.
    EXPECT_FALSE(IsPlaceholder("n/a", {}));
}

TEST(Text, CollapseSpacesLeavesSingleSpacesEverywhere) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"a   b", "a b"},
        {"  a", " a"},
        {"a  ", "a "},
        {"", ""},
        {" ", " "},
        {"     ", " "},
        {"a \t  b", "a \t b"},  // only spaces collapse
        {"x  y   z    w", "x y z w"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollapseSpaces(c.in), c.out) << '"' << c.in << '"';
        // The in-place form overwrites its argument, so it gets a copy; both forms must agree on
        // each row.
        std::string in_place = c.in;
        CollapseSpacesInPlace(in_place);
        EXPECT_EQ(in_place, c.out) << '"' << c.in << '"';
    }
}

TEST(Text, SplitWordsTrimsCollapsesAndSplits) {
    using Words = std::vector<std::string>;
    // The parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(SplitWords("  Intel   Core  "), (Words{"Intel", "Core"}));
    EXPECT_EQ(SplitWords("\tone\r\n"), (Words{"one"}));
    EXPECT_EQ(SplitWords("a b c"), (Words{"a", "b", "c"}));
    EXPECT_EQ(SplitWords("   "), Words{});
    EXPECT_EQ(SplitWords(""), Words{});
}

TEST(Text, NumberIsPlainDecimal) {
    EXPECT_EQ(Number(0), "0");
    EXPECT_EQ(Number(1234567), "1234567");
    EXPECT_EQ(Number(-42), "-42");
    // The minimum has no positive counterpart in 64 bits, so negating it before printing would
    // overflow.
    EXPECT_EQ(Number(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(Number(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
}

}  // namespace
}  // namespace bw::report
