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

inline constexpr unsigned kMaxDrives = 16;

// (device type << 16) | (access << 14) | (function << 2) | method.
constexpr std::uint32_t CtlCode(std::uint32_t device_type, std::uint32_t function, std::uint32_t method,
                                std::uint32_t access) {
    return (device_type << 16) | (access << 14) | (function << 2) | method;
}

inline constexpr std::uint32_t kSmartGetVersion = CtlCode(7, 0x20, 0, 1);
inline constexpr std::uint32_t kSmartRcvDriveData = CtlCode(7, 0x22, 0, 3);
inline constexpr std::uint32_t kStorageQueryProperty = CtlCode(0x2D, 0x500, 0, 0);
inline constexpr std::uint32_t kDiskGetDriveGeometryEx = CtlCode(7, 0x28, 0, 0);

// STORAGE_DEVICE_DESCRIPTOR field offsets.
inline constexpr std::size_t kRemovableMediaOffset = 10;
inline constexpr std::size_t kVendorIdOffset = 12;
inline constexpr std::size_t kProductIdOffset = 16;
inline constexpr std::size_t kProductRevisionOffset = 20;
inline constexpr std::size_t kSerialNumberOffset = 24;
inline constexpr std::size_t kDescriptorHeaderSize = 36;

inline constexpr std::size_t kIdentifySize = 512;

// The text at `offset` of a descriptor: clean hexadecimal is decoded, printable text is copied,
// anything else is empty. An offset of 0, or one at or past the end of the buffer, is empty, and no
// text runs past the buffer.
std::string DescriptorText(std::span<const std::uint8_t> descriptor, std::uint32_t offset, bool swap);

// The 32-bit little-endian field at `at` of a descriptor, 0 where the buffer is shorter.
std::uint32_t DescriptorField(std::span<const std::uint8_t> descriptor, std::size_t at);

// The IDENTIFY data as 256 little-endian words; bytes missing from a short answer read as zero.
using IdentifyWords = std::array<std::uint16_t, 256>;
IdentifyWords WordsOf(std::span<const std::uint8_t> identify);

// High byte then low byte of w[first..last]; trailing blanks go (never the first character), then the
// text ends at its first NUL.
std::string IdentifyText(const IdentifyWords& w, unsigned first, unsigned last);

// Sectors x 512, by the 48-bit count when w[83] bit 10 says it is supported, else the 28-bit one.
std::int64_t IdentifyDiskSize(const IdentifyWords& w);

// The record an IDENTIFY answer makes.
tresults_dv RecordFromIdentify(const IdentifyWords& w, unsigned drive);

// Fills `disks` with the fixed drives among 0..15, in ascending drive number; true when any.
bool GetDisksInfo(platform::DiskAccess& access, tresults_array_dv& disks);

// Replaces record `index` by the IDENTIFY data of the drive that record came from; false (record
// untouched) when the index is out of range or the drive does not answer.
bool GetDiskIdentify(platform::DiskAccess& access, tresults_array_dv& disks, std::size_t index);

// A descriptor buffer holding the given texts (absent = offset 0), in the driver's layout; used where
// the texts come from somewhere other than the driver, so that they pass the same decoding.
std::vector<std::uint8_t> BuildDescriptor(bool removable, const std::optional<std::string>& vendor,
                                          const std::optional<std::string>& product,
                                          const std::optional<std::string>& revision,
                                          const std::optional<std::string>& serial);

// A serial number that is already in reading order, written the way drivers hand ATA serials over:
// the pair-swapped bytes as hexadecimal, which the serial's decoding (hexadecimal, then swap) turns
// back into the text exactly, whatever characters it holds.
std::string SerialInDriverForm(std::string_view serial);

// The raw NUL-terminated text at `offset` (bounded by the buffer), absent for offset 0 or one past
// the end; what a recording keeps of a descriptor.
std::optional<std::string> RawDescriptorText(std::span<const std::uint8_t> descriptor, std::uint32_t offset);

}  // namespace bw::probes
