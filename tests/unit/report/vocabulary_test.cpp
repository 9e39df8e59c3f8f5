/*
 * Checks that Say returns the exact text of each listed word, in English for false and in
 * Windows-1251 Russian for true. A few Russian texts are spelled out as raw bytes, which ties the
 * encoding to fixed values. The long table then covers wording, spaces and line breaks, with its
 * Russian side converted from UTF-8 literals by Cp1251. The last tests check relations instead of
 * texts: how the module plural is formed, and that no word is empty in either language.
 */
#include "report/vocabulary.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "report/cp1251_literal.h"

namespace bw::report {
namespace {

using detail::Cp1251;

// The expected bytes are written by hand and do not pass through Cp1251, so a mistake in that
// conversion cannot hide on both sides of the comparison.
TEST(Vocabulary, RussianTextsAreWindows1251Bytes) {
    struct Case {
        Word word;
        std::string bytes;
    };
    // Capitals start at 0xC0 and small letters at 0xE0, in alphabet order without ё. К is ten
    // places after А, which gives 0xCA, and its small form is 0xEA.
    const Case cases[] = {
        // "КОМПЬЮТЕР "
        {Word::ComputerLabel, "\xCA\xCE\xCC\xCF\xDC\xDE\xD2\xC5\xD0 "},
        // " кБ": lower-case letters sit at 0xE0..0xFF
        {Word::KB, " \xEA\xC1"},
        // "макс. ёмкость модуля: ": ё is 0xB8, outside the contiguous block
        {Word::MaxModuleSize, "\xEC\xE0\xEA\xF1. \xB8\xEC\xEA\xEE\xF1\xF2\xFC \xEC\xEE\xE4\xF3\xEB\xFF: "},
        // "\r\nПРОЦЕССОР": control characters pass through
        {Word::CpuHeader, "\r\n\xCF\xD0\xCE\xD6\xC5\xD1\xD1\xCE\xD0"},
        // "Бриндлевокс <version>."
        {Word::ProductCaption, "\xC1\xF0\xE8\xED\xE4\xEB\xE5\xE2\xEE\xEA\xF1 " BRINDLEWOX_VERSION "."},
    };
    for (const Case& c : cases) {
        // The enum value is printed as a number, since the Russian bytes are not readable in a
        // UTF-8 log.
        EXPECT_EQ(Say(c.word, true), c.bytes) << static_cast<int>(c.word);
    }
}

// Every row of the vocabulary in both languages, leading and trailing spaces and breaks included.
struct VocabularyRow {
    Word word;
    // Both texts are views that own nothing, so what they point to must live as long as the table.
    std::string_view english;
    std::string_view russian;  // Windows-1251 bytes
};

// Rows are found by their word field, so their order does not matter to the tests. Spaces at the
// ends are part of the text, because values are joined directly to it. The socket phrases differ
// in word order: the English intro leads to a contact count and its middle to an upper limit,
// while the Russian intro leads to the frequency and its middle to the contacts.
const VocabularyRow kVocabulary[] = {
    {.word = Word::ComputerLabel, .english = "COMPUTER ", .russian = Cp1251<u8"КОМПЬЮТЕР ">()},
    {.word = Word::BoardLabel, .english = "Base Board: ", .russian = Cp1251<u8"Системная плата: ">()},
    {.word = Word::MHz, .english = " MHz", .russian = Cp1251<u8" МГц">()},
    {.word = Word::MB, .english = " MB", .russian = Cp1251<u8" МБ">()},
    {.word = Word::GB, .english = " GB", .russian = Cp1251<u8" ГБ">()},
    {.word = Word::KB, .english = " KB", .russian = Cp1251<u8" кБ">()},
    {.word = Word::MemorySlots,
     .english = "Number of memory slots: ",
     .russian = Cp1251<u8"Мест под модули памяти: ">()},
    {.word = Word::MaxModuleSize,
     .english = "maximum size of a module: ",
     .russian = Cp1251<u8"макс. ёмкость модуля: ">()},
    {.word = Word::SocketIntro,
     .english = "This computer supports ",
     .russian = Cp1251<u8"Поддерживаются ЦП до частоты ">()},
    {.word = Word::SocketMiddle, .english = " land area CPUs up to ", .russian = Cp1251<u8" с контактами ">()},
    {.word = Word::MaxCapacity,
     .english = "Maximum system memory capacity ",
     .russian = Cp1251<u8"Максимальный объём системной памяти ">()},
    {.word = Word::ErrorCorrection,
     .english = "Memory error correction: ",
     .russian = Cp1251<u8"Коррекция ошибок памяти: ">()},
    {.word = Word::CorrectionNone, .english = "None", .russian = Cp1251<u8"нет">()},
    {.word = Word::CpuHeader, .english = "\r\nCPU", .russian = Cp1251<u8"\r\nПРОЦЕССОР">()},
    {.word = Word::CpuPlural, .english = "s: \r\n", .russian = Cp1251<u8"Ы \r\n">()},
    {.word = Word::At, .english = " at ", .russian = Cp1251<u8" на частоте ">()},
    {.word = Word::CoreCount, .english = "Core count: ", .russian = Cp1251<u8"Всего ядер: ">()},
    {.word = Word::CoresEnabled, .english = "; cores enabled: ", .russian = Cp1251<u8"; ядер в работе: ">()},
    {.word = Word::ThreadsCount, .english = "; threads count: ", .russian = Cp1251<u8"; потоков: ">()},
    {.word = Word::Processor9x, .english = "\r\nProcessor", .russian = Cp1251<u8"\r\nПроцессор">()},
    {.word = Word::At9x, .english = "at", .russian = Cp1251<u8"на частоте">()},
    {.word = Word::Plural9x, .english = "s", .russian = Cp1251<u8"ы">()},
    {.word = Word::MemoryModule, .english = "MEMORY MODULE", .russian = Cp1251<u8"МОДУЛЬ ПАМЯТИ">()},
    {.word = Word::MemoryModules, .english = "MEMORY MODULES", .russian = Cp1251<u8"МОДУЛИ ПАМЯТИ">()},
    {.word = Word::MemoryTotal, .english = "MEMORY ", .russian = Cp1251<u8"ПАМЯТЬ ">()},
    {.word = Word::VideoAdapter, .english = "VIDEO ADAPTER", .russian = Cp1251<u8"ВИДЕОАДАПТЕР">()},
    {.word = Word::VideoMemory, .english = "memory ", .russian = Cp1251<u8"память ">()},
    {.word = Word::MaxResolution,
     .english = "Max. resolution of current display is ",
     .russian = Cp1251<u8"Макс. разрешение подключенного дисплея ">()},
    {.word = Word::SystemSlots, .english = "SYSTEM SLOTS", .russian = Cp1251<u8"СЛОТЫ РАСШИРЕНИЯ">()},
    {.word = Word::SlotAvailable, .english = "Available", .russian = Cp1251<u8"Свободен">()},
    {.word = Word::SlotInUse, .english = "In use", .russian = Cp1251<u8"Занят">()},
    {.word = Word::Disks, .english = "DISKS", .russian = Cp1251<u8"ДИСКИ">()},
    {.word = Word::Disk, .english = "DISK", .russian = Cp1251<u8"ДИСК">()},
    {.word = Word::Buffer, .english = "; buffer", .russian = Cp1251<u8"; буфер">()},
    {.word = Word::Battery, .english = "BATTERY", .russian = Cp1251<u8"БАТАРЕЯ">()},
    {.word = Word::OsHeader,
     .english = "\r\n\r\nOPERATING SYSTEM\r\n",
     .russian = Cp1251<u8"\r\n\r\nОПЕРАЦИОННАЯ СИСТЕМА\r\n">()},
    {.word = Word::InstallDate,
     .english = "Date of installation or a landmark upgrade: ",
     .russian = Cp1251<u8"Дата установки или этапного обновления: ">()},
    {.word = Word::WineLine, .english = "That's Linux in fact.", .russian = Cp1251<u8"На самом деле это Linux.">()},
    {.word = Word::ClosingSentence,
     .english = "\r\n\r\nThe report has been copied to the system clipboard.",
     .russian = Cp1251<u8"\r\n\r\nСводка скопирована в системный буфер обмена.">()},
    {.word = Word::ProductCaption,
     .english = "Brindlewox " BRINDLEWOX_VERSION ".",
     .russian = Cp1251<u8"Бриндлевокс " BRINDLEWOX_VERSION ".">()},
};

TEST(Vocabulary, EveryRowInBothLanguages) {
    for (const VocabularyRow& row : kVocabulary) {
        EXPECT_EQ(Say(row.word, false), row.english) << static_cast<int>(row.word);
        // The English text is added to the message to identify the row when the Russian one fails.
        EXPECT_EQ(Say(row.word, true), row.russian) << static_cast<int>(row.word) << " " << row.english;
    }
}

// The two Russian forms differ in one letter, МОДУЛЬ against МОДУЛИ, while English appends an S at
// the end. Code that builds one form from the other depends on both relations, so a change to
// either phrase has to keep them.
TEST(Vocabulary, RussianModulePluralReplacesTheSixthLetter) {
    std::string plural(Say(Word::MemoryModule, true));
    // Index 5 is the sixth letter because Windows-1251 uses one byte per letter. The assertion
    // stops the test before a wrong letter is overwritten.
    ASSERT_EQ(plural[5], '\xDC');  // Ь
    plural[5] = '\xC8';            // И
    EXPECT_EQ(Say(Word::MemoryModules, true), plural);
    EXPECT_EQ(Say(Word::MemoryModules, false), std::string(Say(Word::MemoryModule, false)) + "S");
}

TEST(Vocabulary, EveryWordHasBothLanguages) {
    // The loop takes the enumerators to run from 0 without gaps and ProductCaption to be the last.
    // A word added after it would not be visited here.
    for (int i = 0; i <= static_cast<int>(Word::ProductCaption); ++i) {
        const auto word = static_cast<Word>(i);
        EXPECT_FALSE(Say(word, false).empty()) << i;
        EXPECT_FALSE(Say(word, true).empty()) << i;
        // The cast matters where char is signed: 0xCA would be -54 and pass as less than 0x80. It
        // catches Russian bytes placed in the English column.
        for (char c : Say(word, false)) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << i;
    }
}

}  // namespace
}  // namespace bw::report
