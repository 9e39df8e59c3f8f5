// Small kernel files read whole with as few system calls as it takes: open, check, read, close.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/fd.h"

namespace bw::platform::posix {

// The kernel's attribute files hold at most a page; nothing read here comes near this.
inline constexpr std::size_t kMaxSmallFile = 64 * 1024;

// The text of a regular file of at most kMaxSmallFile bytes, as it stands (nothing trimmed); empty
// when it does not exist, is no regular file, cannot be read or is longer.
std::optional<std::string> ReadSmallFile(const std::string& path);

// What one read of a regular file gives, at most `bytes` of its start: enough of a generated file
// such as /proc/cpuinfo for its first record, without the kernel writing out the rest.
std::optional<std::string> ReadFileStart(const std::string& path, std::size_t bytes);

// A folder opened once, whose files are opened relative to it (no link followed at the last step),
// each read as ReadSmallFile reads. On sysfs every file is a kernel attribute, so none needs the
// check that it is a regular file; a folder elsewhere (a copied tree) gets the check for each.
class SmallFileFolder {
public:
    explicit SmallFileFolder(const std::string& path);
    std::optional<std::string> Read(std::string_view relative) const;

private:
    UniqueFd folder_;
    bool sysfs_ = false;
};

}  // namespace bw::platform::posix
