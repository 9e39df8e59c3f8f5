// The PRETTY_NAME of an os-release file.
#pragma once
#include <string>
#include <string_view>

namespace bw::platform {

// The value of PRETTY_NAME (quotes removed, shell escapes resolved); empty when the file has none.
std::string PrettyNameFromOsRelease(std::string_view contents);

}  // namespace bw::platform
