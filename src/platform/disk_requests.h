// The disk driver requests as bytes: the buffers the Windows backend hands the driver and the fields
// it reads from the replies, each at its published offset. Portable, so that every offset is tested
// with hand-made replies on any system; the backend keeps only the device calls.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/disks.h"
#include "platform/storage_descriptor.h"

namespace bw::platform::disk_requests {

// The reply buffer of the storage-property and geometry requests.
inline constexpr std::size_t kReplyBufferSize = 10000;

// IOCTL_STORAGE_QUERY_PROPERTY's input, STORAGE_PROPERTY_QUERY: all zero, that is PropertyId
// StorageDeviceProperty, QueryType PropertyStandardQuery, one parameter byte and padding.
inline constexpr std::size_t kPropertyQuerySize = 12;
std::array<std::uint8_t, kPropertyQuerySize> PropertyQuery();

// STORAGE_DEVICE_DESCRIPTOR (its layout in storage_descriptor.h): the RemovableMedia byte and the
// four 32-bit text offsets.
struct DescriptorFields {
    bool removable = false;
    // Where each text starts in the reply; 0 for none.
    std::uint32_t vendor = 0, product = 0, revision = 0, serial = 0;
};
// The fields of a descriptor reply of exactly the bytes the driver returned. A field the reply does
// not reach reads 0 (the buffer was zero-filled), and so does an offset that points at or past the
// reply's end, so that no text is read from outside what the driver wrote.
DescriptorFields ReadDescriptor(std::span<const std::uint8_t> reply);

// IOCTL_DISK_GET_DRIVE_GEOMETRY_EX's reply, DISK_GEOMETRY_EX: DiskSize, signed 64-bit at 24, after
// the 24-byte DISK_GEOMETRY. Empty when the reply stops short of it.
inline constexpr std::size_t kDiskSizeOffset = 24;
std::optional<std::int64_t> DiskSizeFromGeometry(std::span<const std::uint8_t> reply);

// SMART_GET_VERSION's reply, GETVERSIONINPARAMS: only the call's success counts.
inline constexpr std::size_t kSmartVersionSize = 24;

// SMART_RCV_DRIVE_DATA: one buffer of 545 bytes serves as input and output. Its first 33 bytes are
// the input, SENDCMDINPARAMS, zero but for irDriveRegs.bCommandReg at 10, the ATA IDENTIFY DEVICE
// command; the output, SENDCMDOUTPARAMS, carries the 512 IDENTIFY bytes from 16.
inline constexpr std::size_t kSendCmdInSize = 33;
inline constexpr std::size_t kSendCmdOutSize = 545;
inline constexpr std::size_t kCommandRegOffset = 10;
inline constexpr std::uint8_t kAtaIdentifyDevice = 0xEC;
inline constexpr std::size_t kIdentifyDataOffset = 16;
inline constexpr std::size_t kIdentifyDataSize = kIdentifySize;
std::vector<std::uint8_t> IdentifyRequest();
// The IDENTIFY bytes of the buffer after the call; empty when it is too short to hold them.
std::optional<std::vector<std::uint8_t>> IdentifyFromReply(std::span<const std::uint8_t> reply);

}  // namespace bw::platform::disk_requests
