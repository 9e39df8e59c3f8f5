// Windows backends made with the look-ups of the newer services handed in, so that a test can take
// the paths of the systems that lack them; the native factories hand in the system's own.
#pragma once
#include <functional>
#include <memory>

#include "platform/memory_status.h"
#include "platform/os_version.h"
#include "platform/windows/win32.h"

namespace bw::platform::windows {

// Finds a named export of a loaded module (null when absent); GetProcAddress on the live system.
using ExportLookup = std::function<FARPROC(HMODULE module, const char* name)>;
FARPROC SystemExport(HMODULE module, const char* name);

// GetVersionExA on the live system; a stand-in may refuse a record size as old systems do.
using VersionCall = std::function<BOOL(OSVERSIONINFOA* record)>;
BOOL SystemVersionCall(OSVERSIONINFOA* record);

// GlobalMemoryStatus on the live system; a stand-in may answer as a system with less memory than
// the record's 32-bit fields can hold.
using ClassicMemoryCall = std::function<void(MEMORYSTATUS* status)>;
void SystemClassicMemoryCall(MEMORYSTATUS* status);

// GlobalMemoryStatusEx through `lookup` in kernel32.dll, else the classic service through `classic`.
std::unique_ptr<MemoryStatusSource> MakeMemoryStatus(ExportLookup lookup, ClassicMemoryCall classic);
// The extended version record through `version`, else the basic one; GetNativeSystemInfo through
// `lookup` in kernel32.dll, else GetSystemInfo.
std::unique_ptr<OsVersionSource> MakeOsVersion(ExportLookup lookup, VersionCall version);
// What the "ver" capture asks of the live system (its code-page conversion included).
std::unique_ptr<CommandHost> MakeCommandHost();

}  // namespace bw::platform::windows
