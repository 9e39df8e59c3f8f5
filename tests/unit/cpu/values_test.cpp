/*
 * Checks how a 32-bit number object renders itself as size, speed, hex, characters and dotted
 * text, how it splits into bits, words and bytes, and how a boolean object words its two states.
 * Objects come straight from MakeNumber and MakeBoolean, with no processor involved. Separators
 * are passed in with each size or speed call, so the expected texts do not depend on the machine's
 * locale.
 */
#include <gtest/gtest.h>

#include "cpu/values.h"

namespace bw::cpu {
namespace {

class ValuesTest : public ::testing::Test {};

struct FormatCase {
    std::uint32_t value;
    const char* size;
    const char* speed;
};

// Sizes step by 1024 and speeds by 1000, so 1000 is still plain bytes but already 1.0 GHz. The
// unit is picked before rounding: 0xFFFFF is one byte short of a megabyte, stays in KB and rounds
// up to 1,024.0. GHz is the largest speed unit, so big values gain thousands separators instead.
TEST_F(ValuesTest, SizeAndSpeedUnderEnglishSeparators) {
    const FormatCase cases[] = {
        {0, "0 bytes", "0 MHz"},
        {933, "933 bytes", "933 MHz"},
        {999, "999 bytes", "999 MHz"},
        {1000, "1000 bytes", "1.0 GHz"},
        {1023, "1023 bytes", "1.0 GHz"},
        {1024, "1.0 KB", "1.0 GHz"},
        {1150, "1.1 KB", "1.2 GHz"},     // 1.150 rounds half up on the exact value
        {1536, "1.5 KB", "1.5 GHz"},
        {2150, "2.1 KB", "2.2 GHz"},     // binary rounding would give 2.1 GHz
        {2394, "2.3 KB", "2.4 GHz"},
        {2149, "2.1 KB", "2.1 GHz"},
        {0xFFFFF, "1,024.0 KB", "1,048.6 GHz"},
        {0x100000, "1.0 MB", "1,048.6 GHz"},
        {0x3FFFFFFF, "1,024.0 MB", "1,073,741.8 GHz"},
        {0x40000000, "1.0 GB", "1,073,741.8 GHz"},
        {0xFFFFFFFF, "4.0 GB", "4,294,967.3 GHz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MakeNumber(c.value)->AsSize({}), c.size);
        EXPECT_EQ(MakeNumber(c.value)->AsSpeed({}), c.speed);
    }
}

TEST_F(ValuesTest, SizeAndSpeedUnderRussianSeparators) {
    const platform::LocaleFormat russian{"dd.MM.yyyy", ",", "\xA0"};
    EXPECT_EQ(MakeNumber(1536)->AsSize(russian), "1,5 KB");
    EXPECT_EQ(MakeNumber(2394)->AsSpeed(russian), "2,4 GHz");
    // The literal is split because a hex escape takes every hex digit after it and would swallow
    // the 024.
    EXPECT_EQ(MakeNumber(0xFFFFF)->AsSize(russian), "1\xA0" "024,0 KB");
    EXPECT_EQ(MakeNumber(999)->AsSpeed(russian), "999 MHz");
    // A separator ends at its first zero, as the locale's own texts do.
    EXPECT_EQ(SpeedText(2394, {"", std::string(",\0x", 3), "."}), "2,4 GHz");
}

TEST_F(ValuesTest, HexCharsDottedAndBits) {
    EXPECT_EQ(MakeNumber(255)->AsHex(), "$000000FF");
    EXPECT_EQ(MakeNumber(0xDEADBEEF)->AsHex(), "$DEADBEEF");
    // The lowest byte comes first: 0x47 is G, 0x65 e, 0x6E n and 0x75 u.
    EXPECT_EQ(MakeNumber(0x756E6547)->AsChars(), "Genu");
    // Zero bytes stay in the text, so the expected strings are built with an explicit length of 4.
    EXPECT_EQ(MakeNumber(0)->AsChars(), std::string(4, '\0'));
    EXPECT_EQ(MakeNumber(0x00410000)->AsChars(), std::string("\0\0A\0", 4));
    // Thousands, hundreds, then the last two digits padded to two places: 2400 splits into 2, 4
    // and 00.
    EXPECT_EQ(MakeNumber(2400)->AsDotted(), "2.4.00");
    EXPECT_EQ(MakeNumber(1234)->AsDotted(), "1.2.34");
    EXPECT_EQ(MakeNumber(5)->AsDotted(), "0.0.05");
    EXPECT_EQ(MakeNumber(4294967295U)->AsText(), "4294967295");

    EXPECT_EQ(MakeNumber(0xFFFFFFFF)->BitCount(), 32);
    EXPECT_EQ(MakeNumber(0)->BitCount(), 0);
    EXPECT_EQ(MakeNumber(0x80000001)->BitCount(), 2);
    EXPECT_TRUE(MakeNumber(2)->Bit(33)->Value());  // positions wrap at 32
    // Position 32 wraps to bit 0, which is clear in 2.
    EXPECT_FALSE(MakeNumber(2)->Bit(32)->Value());
    EXPECT_TRUE(MakeNumber(0x80000000)->Bit(31)->Value());

    const auto n = MakeNumber(0x12345678);
    EXPECT_EQ(n->HighWord()->Value(), 0x1234);
    EXPECT_EQ(n->LowWord()->Value(), 0x5678);
    EXPECT_EQ(n->HighWord()->HighByte(), 0x12);
    EXPECT_EQ(n->LowWord()->LowByte(), 0x78);
}

TEST_F(ValuesTest, BooleanTexts) {
    EXPECT_EQ(MakeBoolean(true)->YesNo(), "Yes");
    EXPECT_EQ(MakeBoolean(false)->YesNo(), "No");
    EXPECT_EQ(MakeBoolean(true)->TrueFalse(), "True");
    EXPECT_EQ(MakeBoolean(false)->TrueFalse(), "False");
    EXPECT_EQ(MakeBoolean(true)->OnOff(), "On");
    EXPECT_EQ(MakeBoolean(false)->OnOff(), "Off");
}

}  // namespace
}  // namespace bw::cpu
