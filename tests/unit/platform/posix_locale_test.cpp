#include "platform/posix_locale.h"

#include <gtest/gtest.h>

namespace bw::platform {
namespace {

TEST(PosixLocale, LcidFromLocaleName) {
    struct Case {
        const char* name;
        std::uint32_t lcid;
    };
    const Case cases[] = {
        {"ru_RU.UTF-8", 0x419}, {"ru_RU", 0x419},     {"ru_RU.KOI8-R@x", 0x419}, {"en_US.UTF-8", 0x409},
        {"de_DE@euro", 0x407},  {"en_GB.UTF-8", 0x809}, {"ru_UA.UTF-8", 0x419},  {"ru", 0x419},
        {"ru_BY", 0x419},       {"ru.UTF-8", 0x419},   {"rue_UA", 0x409},         {"en_NZ", 0x409},
        {"C", 0x409},           {"POSIX", 0x409},     {"C.UTF-8", 0x409},        {"", 0x409},
        {"xx_YY", 0x409},       {"RU_RU", 0x409},
    };
    for (const Case& c : cases) EXPECT_EQ(LcidOfPosixLocale(c.name), c.lcid) << c.name;
}

TEST(PosixLocale, LcAllBeatsLcMessagesBeatsLang) {
    EXPECT_EQ(EffectivePosixLocale("ru_RU.UTF-8", "de_DE", "en_US"), "ru_RU.UTF-8");
    // An empty variable counts as unset, just as a null one does.
    EXPECT_EQ(EffectivePosixLocale("", "de_DE", "en_US"), "de_DE");
    EXPECT_EQ(EffectivePosixLocale(nullptr, nullptr, "en_US"), "en_US");
    EXPECT_EQ(EffectivePosixLocale(nullptr, "", ""), "");
}

TEST(PosixLocale, FormatFollowsTheIdentifier) {
    const LocaleFormat ru = FormatOfLcid(0x419);
    EXPECT_EQ(ru.short_date, "dd.MM.yyyy");
    EXPECT_EQ(ru.decimal, ",");
    const LocaleFormat us = FormatOfLcid(0x409);
    EXPECT_EQ(us.short_date, "M/d/yyyy");
    EXPECT_EQ(us.decimal, ".");
    EXPECT_EQ(us.thousand, ",");
    EXPECT_EQ(FormatOfLcid(0x12345).short_date, us.short_date);
}

}  // namespace
}  // namespace bw::platform
