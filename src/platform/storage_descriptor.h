// The storage descriptor as the disk driver lays it out (STORAGE_DEVICE_DESCRIPTOR with its texts
// after the fixed part), the request codes of the disk requests, and the reading and building of
// descriptor texts that every disk backend and the probe share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bw::platform {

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

// The text at `offset` of a descriptor: clean hexadecimal is decoded, printable text is copied,
// anything else is empty. An offset of 0, or one at or past the end of the buffer, is empty, and no
// text runs past the buffer.
std::string DescriptorText(std::span<const std::uint8_t> descriptor, std::uint32_t offset, bool swap);

// The 32-bit little-endian field at `at` of a descriptor, 0 where the buffer is shorter.
std::uint32_t DescriptorField(std::span<const std::uint8_t> descriptor, std::size_t at);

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

}  // namespace bw::platform
