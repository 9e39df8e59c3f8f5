// One small kernel file read whole with as few system calls as it takes: open, check, read, close.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace bw::platform::posix {

// The kernel's attribute files hold at most a page; nothing read here comes near this.
inline constexpr std::size_t kMaxSmallFile = 64 * 1024;

// The text of a regular file of at most kMaxSmallFile bytes, as it stands (nothing trimmed); empty
// when it does not exist, is no regular file, cannot be read or is longer.
std::optional<std::string> ReadSmallFile(const std::string& path);

}  // namespace bw::platform::posix
