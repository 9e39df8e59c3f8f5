// The vocabulary table: every language-dependent text, English and Russian side by side.
#include "report/vocabulary.h"

#include <array>
#include <cstddef>

#include "report/cp1251_literal.h"

namespace bw::report {
namespace {

using detail::Cp1251;

// One row of the table. The views own nothing: they point at text fixed at compile time, so copies
// of them stay valid for the whole run.
struct Entry {
    Word word;
    std::string_view english;
    std::string_view russian;
};

// Pieces carry their own blanks and line breaks, because they are joined as they stand. The socket
// rows differ in word order: English takes the socket before the frequency, Russian the frequency
// before the contacts, so the values must change places with the language. The English texts of
// SlotAvailable and SlotInUse must equal the SMBIOS usage texts letter for letter, as SlotLine
// compares them to choose the Russian word.
constexpr std::array kVocabulary{
    Entry{Word::ComputerLabel, "COMPUTER ", Cp1251<u8"КОМПЬЮТЕР ">()},
    Entry{Word::BoardLabel, "Base Board: ", Cp1251<u8"Системная плата: ">()},
    Entry{Word::MHz, " MHz", Cp1251<u8" МГц">()},
    Entry{Word::MB, " MB", Cp1251<u8" МБ">()},
    Entry{Word::GB, " GB", Cp1251<u8" ГБ">()},
    Entry{Word::KB, " KB", Cp1251<u8" кБ">()},
    Entry{Word::MemorySlots, "Number of memory slots: ", Cp1251<u8"Мест под модули памяти: ">()},
    Entry{Word::MaxModuleSize, "maximum size of a module: ", Cp1251<u8"макс. ёмкость модуля: ">()},
    Entry{Word::SocketIntro, "This computer supports ", Cp1251<u8"Поддерживаются ЦП до частоты ">()},
    Entry{Word::SocketMiddle, " land area CPUs up to ", Cp1251<u8" с контактами ">()},
    Entry{Word::MaxCapacity, "Maximum system memory capacity ",
          Cp1251<u8"Максимальный объём системной памяти ">()},
    Entry{Word::ErrorCorrection, "Memory error correction: ", Cp1251<u8"Коррекция ошибок памяти: ">()},
    Entry{Word::CorrectionNone, "None", Cp1251<u8"нет">()},
    Entry{Word::CpuHeader, "\r\nCPU", Cp1251<u8"\r\nПРОЦЕССОР">()},
    Entry{Word::CpuPlural, "s: \r\n", Cp1251<u8"Ы \r\n">()},
    Entry{Word::At, " at ", Cp1251<u8" на частоте ">()},
    Entry{Word::CoreCount, "Core count: ", Cp1251<u8"Всего ядер: ">()},
    Entry{Word::CoresEnabled, "; cores enabled: ", Cp1251<u8"; ядер в работе: ">()},
    Entry{Word::ThreadsCount, "; threads count: ", Cp1251<u8"; потоков: ">()},
    Entry{Word::Processor9x, "\r\nProcessor", Cp1251<u8"\r\nПроцессор">()},
    Entry{Word::At9x, "at", Cp1251<u8"на частоте">()},
    Entry{Word::Plural9x, "s", Cp1251<u8"ы">()},
    Entry{Word::MemoryModule, "MEMORY MODULE", Cp1251<u8"МОДУЛЬ ПАМЯТИ">()},
    Entry{Word::MemoryModules, "MEMORY MODULES", Cp1251<u8"МОДУЛИ ПАМЯТИ">()},
    Entry{Word::MemoryTotal, "MEMORY ", Cp1251<u8"ПАМЯТЬ ">()},
    Entry{Word::VideoAdapter, "VIDEO ADAPTER", Cp1251<u8"ВИДЕОАДАПТЕР">()},
    Entry{Word::VideoMemory, "memory ", Cp1251<u8"память ">()},
    Entry{Word::MaxResolution, "Max. resolution of current display is ",
          Cp1251<u8"Макс. разрешение подключенного дисплея ">()},
    Entry{Word::SystemSlots, "SYSTEM SLOTS", Cp1251<u8"СЛОТЫ РАСШИРЕНИЯ">()},
    Entry{Word::SlotAvailable, "Available", Cp1251<u8"Свободен">()},
    Entry{Word::SlotInUse, "In use", Cp1251<u8"Занят">()},
    Entry{Word::Disks, "DISKS", Cp1251<u8"ДИСКИ">()},
    Entry{Word::Disk, "DISK", Cp1251<u8"ДИСК">()},
    Entry{Word::Buffer, "; buffer", Cp1251<u8"; буфер">()},
    Entry{Word::Battery, "BATTERY", Cp1251<u8"БАТАРЕЯ">()},
    Entry{Word::OsHeader, "\r\n\r\nOPERATING SYSTEM\r\n", Cp1251<u8"\r\n\r\nОПЕРАЦИОННАЯ СИСТЕМА\r\n">()},
    Entry{Word::InstallDate, "Date of installation or a landmark upgrade: ",
          Cp1251<u8"Дата установки или этапного обновления: ">()},
    Entry{Word::WineLine, "That's Linux in fact.", Cp1251<u8"На самом деле это Linux.">()},
    Entry{Word::ClosingSentence, "\r\n\r\nThe report has been copied to the system clipboard.",
          Cp1251<u8"\r\n\r\nСводка скопирована в системный буфер обмена.">()},
    Entry{Word::ProductCaption, "Brindlewox " BRINDLEWOX_VERSION ".", Cp1251<u8"Бриндлевокс " BRINDLEWOX_VERSION ".">()},
};

// The table is indexed by the enumeration: every word in its place, none missing.
constexpr bool TableInEnumOrder() {
    // Compares each row's word with its own position; with MB and GB exchanged, row 3 would hold
    // word 4 and the result would be false.
    for (std::size_t i = 0; i < kVocabulary.size(); ++i) {
        if (static_cast<std::size_t>(kVocabulary[i].word) != i) return false;
    }
    return true;
}
// Say does not look at Entry::word, so a misplaced row would silently print another word's text;
// this stops the build instead.
static_assert(TableInEnumOrder(), "vocabulary rows must follow the order of Word");
// The order check sees only rows that exist, so a missing last row is caught here: ProductCaption
// is 39, which demands 40 rows. ProductCaption must stay the last enumerator, because the count is
// taken from it.
static_assert(kVocabulary.size() == static_cast<std::size_t>(Word::ProductCaption) + 1,
              "every Word needs a vocabulary row");

}  // namespace

std::string_view Say(Word word, bool russian) {
    const auto index = static_cast<std::size_t>(word);
    // Only a number cast to Word from outside the enumeration fails this test; it yields an empty
    // text rather than a read past the table.
    if (index >= kVocabulary.size()) return {};
    const Entry& entry = kVocabulary[index];
    return russian ? entry.russian : entry.english;
}

}  // namespace bw::report
