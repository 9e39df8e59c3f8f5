// The values of an os-release file.
#pragma once
#include <string>
#include <string_view>

namespace bw::platform {

// The value of `key` ("ID", quotes removed, shell escapes resolved; the last assignment counts);
// empty when the file has none.
std::string OsReleaseValue(std::string_view contents, std::string_view key);

// The value of PRETTY_NAME.
inline std::string PrettyNameFromOsRelease(std::string_view contents) { return OsReleaseValue(contents, "PRETTY_NAME"); }

}  // namespace bw::platform
