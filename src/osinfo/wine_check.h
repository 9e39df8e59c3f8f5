// Whether the program runs under Wine on a non-Windows system.
#pragma once
#include "platform/os_version.h"

namespace bw::osinfo {

inline bool IsRunningOnWine(platform::OsVersionSource& os) { return os.IsWine(); }

}  // namespace bw::osinfo
