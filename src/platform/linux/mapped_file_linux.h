// A large read-only file mapped rather than copied: only the pages a search touches are read.
#pragma once
#include <filesystem>
#include <optional>

#include "platform/sysfs_devices.h"

namespace bw::platform::posix {

// The file mapped whole, as a loader of sysfs::PciIdsDatabase. A file another user could shorten
// while it is mapped (one not root's, or writable by others) is copied instead: a mapping past a
// file's new end faults.
std::optional<sysfs::HeldText> MappedText(const std::filesystem::path& file, std::size_t cap);

}  // namespace bw::platform::posix
