// The report's two-language vocabulary. Russian texts are Windows-1251 bytes.
#pragma once
#include <string_view>

namespace bw::report {

enum class Word {
    ComputerLabel,        // "COMPUTER "
    BoardLabel,           // "Base Board: "
    MHz,                  // " MHz"
    MB,                   // " MB"
    GB,                   // " GB"
    KB,                   // " KB"
    MemorySlots,          // "Number of memory slots: "
    MaxModuleSize,        // "maximum size of a module: "
    SocketIntro,          // "This computer supports " / "Поддерживаются ЦП до частоты "
    SocketMiddle,         // " land area CPUs up to " / " с контактами "
    MaxCapacity,          // "Maximum system memory capacity "
    ErrorCorrection,      // "Memory error correction: "
    CorrectionNone,       // "нет" (Russian for the code text "None")
    CpuHeader,            // "\r\nCPU"
    CpuPlural,            // "s: \r\n"
    At,                   // " at "
    CoreCount,            // "Core count: "
    CoresEnabled,         // "; cores enabled: "
    ThreadsCount,         // "; threads count: "
    Processor9x,          // "\r\nProcessor"
    At9x,                 // "at"
    Plural9x,             // "s"
    MemoryModule,         // "MEMORY MODULE"
    MemoryModules,        // "MEMORY MODULES"
    MemoryTotal,          // "MEMORY "
    VideoAdapter,         // "VIDEO ADAPTER"
    VideoMemory,          // "memory "
    MaxResolution,        // "Max. resolution of current display is "
    SystemSlots,          // "SYSTEM SLOTS"
    SlotAvailable,        // usage "Available" -> "Свободен"
    SlotInUse,            // usage "In use" -> "Занят"
    Disks,                // "DISKS"
    Disk,                 // "DISK"
    Buffer,               // "; buffer"
    Battery,              // "BATTERY"
    OsHeader,             // "\r\n\r\nOPERATING SYSTEM\r\n"
    InstallDate,          // "Date of installation or a landmark upgrade: "
    WineLine,             // "That's Linux in fact."
    ClosingSentence,      // "\r\n\r\nThe report has been copied to the system clipboard."
    ProductCaption,       // "Brindlewox <version>." (the project version)
};

// The text of a word in the given language.
std::string_view Say(Word word, bool russian);

}  // namespace bw::report
