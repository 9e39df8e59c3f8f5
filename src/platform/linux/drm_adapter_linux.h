// The first DRM display adapter, looked up once per run: the display answers and the video-memory
// value both ask, and naming it means reading the PCI ids database.
#pragma once
#include <array>
#include <filesystem>
#include <optional>

#include "platform/sysfs_devices.h"

namespace bw::platform {

inline const std::optional<sysfs::DrmAdapter>& CachedDrmAdapter() {
    // The PCI id database: Debian's pci.ids package puts it under misc (hwdata only links to it there);
    // other distributions' hwdata keeps the file itself.
    static const std::array<std::filesystem::path, 2> kPciIds = {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"};
    static const std::optional<sysfs::DrmAdapter> adapter = sysfs::FirstDrmAdapter("/sys/class/drm", kPciIds);
    return adapter;
}

}  // namespace bw::platform
