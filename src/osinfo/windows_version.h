// Names the Windows edition, version and service level from the version record, the native
// architecture, system metrics, registry values and, where the record is not to be trusted, the
// command interpreter's "ver" output.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/os_version.h"
#include "platform/registry.h"

namespace bw::osinfo {

struct WindowsVersionParts {
    std::string name, version, service_pack;
};

// Empty when the version cannot be queried or the platform is neither 9x (1) nor NT (2).
std::optional<WindowsVersionParts> ReadWindowsVersion(platform::OsVersionSource& os, platform::Registry& registry);

// The report's line: "unknown" when the version cannot be read.
std::string WindowsDescription(platform::OsVersionSource& os, platform::Registry& registry, bool with_version);
// The same line of parts already read.
std::string WindowsDescription(const std::optional<WindowsVersionParts>& parts, bool with_version);

// The version word and Version text that a "ver" output gives for a 6.2 record (the markers " 6.2",
// " 6.3", " 10") or, with `fallback_only`, for a major the naming does not know.
struct VerReading {
    std::string word, version;
};
VerReading ReadVerOutput(std::string_view ver, bool workstation, bool fallback_only);

}  // namespace bw::osinfo
