// One object per run that hands every platform question to its backend.
#pragma once
#include <memory>

#include "platform/cpu_access.h"
#include "platform/desktop.h"
#include "platform/disks.h"
#include "platform/display.h"
#include "platform/memory_status.h"
#include "platform/os_version.h"
#include "platform/registry.h"
#include "platform/rom.h"
#include "platform/smbios_source.h"
#include "platform/system.h"

namespace bw::platform {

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
};

// Owns the backend objects behind a Platform.
class PlatformHolder {
public:
    virtual ~PlatformHolder() = default;
    virtual Platform& Get() = 0;
};

// The machine the program runs on.
std::unique_ptr<PlatformHolder> MakeNativePlatform();

}  // namespace bw::platform
