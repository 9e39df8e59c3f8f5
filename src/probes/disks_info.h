// Physical disks: the storage descriptor, the geometry and the ATA IDENTIFY data of drives 0 to 15,
// decoded into one record per fixed disk.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ata_identify.h"
#include "platform/disks.h"

namespace bw::probes {

struct tresults_dv {
    std::int64_t reserved = 0;
    std::string vendor_id;
    std::string product_id;
    std::string serial_number;
    std::string product_revision;
    std::string firmware_rev;
    std::int64_t buffer_size = 0;
    std::string media_type = "Unknown";
    std::int64_t disk_size = 0;
    // The "\\.\PhysicalDrive" number the record came from, so that IDENTIFY data lands on the
    // record of the same drive even when a removable or silent drive stands before it.
    unsigned drive = 0;
};

using tresults_array_dv = std::vector<tresults_dv>;

// The IDENTIFY answer's reading (platform/ata_identify.h).
using platform::IdentifyDiskSize;
using platform::IdentifyText;
using platform::IdentifyWords;
using platform::WordsOf;

// The record an IDENTIFY answer makes.
tresults_dv RecordFromIdentify(const IdentifyWords& w, unsigned drive);

// Fills `disks` with the fixed drives among 0..15, in ascending drive number; true when any.
bool GetDisksInfo(platform::DiskAccess& access, tresults_array_dv& disks);

// Replaces record `index` by the IDENTIFY data of the drive that record came from; false (record
// untouched) when the index is out of range or the drive does not answer.
bool GetDiskIdentify(platform::DiskAccess& access, tresults_array_dv& disks, std::size_t index);

}  // namespace bw::probes
