// The fixed disks as the storage requests give them: the storage descriptor's texts and the geometry's
// size, replaced by the drive's own IDENTIFY answer where it gives one. The Windows backend answers
// its disks this way, and so does a recording that kept the requests' answers.
#pragma once
#include <vector>

#include "platform/answers.h"
#include "platform/ata_identify.h"
#include "platform/disks.h"

namespace bw::platform {

// The disk an IDENTIFY answer describes; no vendor and no driver revision, which only the
// descriptor names.
DiskAnswer DiskFromIdentify(const IdentifyWords& w, unsigned drive, TextEncoding texts);

// Drives 0 to kMaxDrives - 1 in ascending order, removable ones and those without a descriptor left
// out. `windows_names` names each by its "\\.\PhysicalDrive" path; otherwise the device stays empty.
std::vector<DiskAnswer> RequestedDisks(DiskAccess& access, TextEncoding texts, bool windows_names);

}  // namespace bw::platform
