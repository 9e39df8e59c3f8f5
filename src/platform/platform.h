// One object per run that hands every platform question to its backend.
#pragma once
#include <memory>
#include <string>

#include "platform/ansi_code_page.h"

#include "platform/answers.h"
#include "platform/cpu_access.h"
#include "platform/desktop.h"
#include "platform/disks.h"
#include "platform/display.h"
#include "platform/memory_status.h"
#include "platform/os_version.h"
#include "platform/processor_topology.h"
#include "platform/registry.h"
#include "platform/rom.h"
#include "platform/smbios_source.h"
#include "platform/system.h"

namespace bw::platform {

class SharedReadings;

struct Platform {
    SystemInfo& system;
    Desktop& desktop;
    SmbiosSource& smbios;
    CpuAccess& cpu;
    MemoryStatusSource& memory;
    DisplaySource& display;
    Registry& registry;
    RomReader& rom;
    DiskAccess& disks;
    OsVersionSource& os;
    ProcessorTopologySource& topology;
    MachineAnswers& answers;
};

// Owns the backend objects behind a Platform.
class PlatformHolder {
public:
    virtual ~PlatformHolder() = default;
    virtual Platform& Get() = 0;
};

// What the live machine's backends are made with. Linux reads its files under `root` (tests point it
// at a tree of their own) and hands its texts up in the UTF-8 they are in, except the firmware
// table it builds from the DMI identity files where it cannot read the table: that holds its strings
// in `text_code_page`, as a table does. Windows answers in its own ANSI code page from its own
// services and takes neither. The root is a
// plain string: a std::filesystem::path made here would link the C++ library's path conversions and
// locale facets into the Windows programs, which never read under it (some 650 KiB in each).
struct NativeSettings {
    std::string root = "/";
    AnsiCodePage text_code_page = AnsiCodePage::Windows1252;
    // What several backends read of the host once and share within one platform (the display
    // adapter, the kernel's names, the DMI identity files). MakeNativePlatform makes it for all of
    // its backends; a backend made alone, without it, reads for itself.
    std::shared_ptr<SharedReadings> shared = nullptr;
};

// The machine the program runs on.
std::unique_ptr<PlatformHolder> MakeNativePlatform(const NativeSettings& settings = {});

}  // namespace bw::platform
