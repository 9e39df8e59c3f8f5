#include "report/vocabulary.h"

#include <gtest/gtest.h>

#include <string>

namespace bw::report {
namespace {

TEST(Vocabulary, RussianTextsAreWindows1251Bytes) {
    struct Case {
        Word word;
        std::string bytes;
    };
    const Case cases[] = {
        // "КОМПЬЮТЕР "
        {Word::ComputerLabel, "\xCA\xCE\xCC\xCF\xDC\xDE\xD2\xC5\xD0 "},
        // " кБ": lower-case letters sit at 0xE0..0xFF
        {Word::KB, " \xEA\xC1"},
        // "макс. ёмкость модуля: ": ё is 0xB8, outside the contiguous block
        {Word::MaxModuleSize, "\xEC\xE0\xEA\xF1. \xB8\xEC\xEA\xEE\xF1\xF2\xFC \xEC\xEE\xE4\xF3\xEB\xFF: "},
        // "\r\nПРОЦЕССОР": control characters pass through
        {Word::CpuHeader, "\r\n\xCF\xD0\xCE\xD6\xC5\xD1\xD1\xCE\xD0"},
        // "Бриндлевокс 1.2.3."
        {Word::ProductCaption, "\xC1\xF0\xE8\xED\xE4\xEB\xE5\xE2\xEE\xEA\xF1 1.2.3."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Say(c.word, true), c.bytes) << static_cast<int>(c.word);
    }
}

TEST(Vocabulary, EnglishTextsKeepTheirSpacesAndBreaks) {
    EXPECT_EQ(Say(Word::ComputerLabel, false), "COMPUTER ");
    EXPECT_EQ(Say(Word::SocketMiddle, false), " land area CPUs up to ");
    EXPECT_EQ(Say(Word::OsHeader, false), "\r\n\r\nOPERATING SYSTEM\r\n");
    EXPECT_EQ(Say(Word::ClosingSentence, false), "\r\n\r\nThe report has been copied to the system clipboard.");
    EXPECT_EQ(Say(Word::ProductCaption, false), "Brindlewox 1.2.3.");
}

TEST(Vocabulary, RussianModulePluralReplacesTheSixthLetter) {
    std::string plural(Say(Word::MemoryModule, true));
    ASSERT_EQ(plural[5], '\xDC');  // Ь
    plural[5] = '\xC8';            // И
    EXPECT_EQ(Say(Word::MemoryModules, true), plural);
    EXPECT_EQ(Say(Word::MemoryModules, false), std::string(Say(Word::MemoryModule, false)) + "S");
}

TEST(Vocabulary, EveryWordHasBothLanguages) {
    for (int i = 0; i <= static_cast<int>(Word::ProductCaption); ++i) {
        const auto word = static_cast<Word>(i);
        EXPECT_FALSE(Say(word, false).empty()) << i;
        EXPECT_FALSE(Say(word, true).empty()) << i;
        for (char c : Say(word, false)) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << i;
    }
}

TEST(Vocabulary, SayFollowsTheReportLanguage) {
    const bool saved = UseRussian();
    SetUseRussian(true);
    EXPECT_EQ(Say(Word::Disk), Say(Word::Disk, true));
    SetUseRussian(false);
    EXPECT_EQ(Say(Word::Disk), "DISK");
    SetUseRussian(saved);
}

}  // namespace
}  // namespace bw::report
