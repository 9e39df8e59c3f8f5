// The fixed disks as Linux's sysfs and the drives' IDENTIFY answers name them.
#pragma once
#include <vector>

#include "platform/answers.h"
#include "platform/platform.h"
#include "platform/sysfs_devices.h"

namespace bw::platform {

// Whole-disk block devices under the root, drives 0 to 15 in name order, removable ones left out.
std::vector<DiskAnswer> LinuxFixedDisks(const NativeSettings& settings, sysfs::PciIdsDatabase& pci_ids);

}  // namespace bw::platform
