/*
 * Builds zero-filled request buffers and turns raw replies into values, answering a reply too
 * short for a field with 0 or an empty result.
 */
#include "platform/disk_requests.h"

namespace bw::platform::disk_requests {
namespace {

// Little-endian, 0 where the reply stops short of the field.
std::uint64_t Field(std::span<const std::uint8_t> reply, std::size_t at, std::size_t width) {
    // A field that is only partly there counts as absent: 8 bytes at 24 need a reply of 32.
    if (at + width > reply.size()) return 0;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < width; ++i) v |= std::uint64_t{reply[at + i]} << (8 * i);
    return v;
}

std::uint32_t TextOffset(std::span<const std::uint8_t> reply, std::size_t at) {
    const std::uint32_t offset = DescriptorField(reply, at);
    // In a reply of 100 bytes offset 99 is kept and 100 becomes 0, the mark for no text.
    return offset < reply.size() ? offset : 0;
}

}  // namespace

std::array<std::uint8_t, kPropertyQuerySize> PropertyQuery() { return {}; }

DescriptorFields ReadDescriptor(std::span<const std::uint8_t> reply) {
    DescriptorFields f;
    f.removable = Field(reply, kRemovableMediaOffset, 1) != 0;
    f.vendor = TextOffset(reply, kVendorIdOffset);
    f.product = TextOffset(reply, kProductIdOffset);
    f.revision = TextOffset(reply, kProductRevisionOffset);
    f.serial = TextOffset(reply, kSerialNumberOffset);
    return f;
}

std::optional<std::int64_t> DiskSizeFromGeometry(std::span<const std::uint8_t> reply) {
    // Checked here although Field checks too: Field's 0 would pass for a disk of size 0.
    if (reply.size() < kDiskSizeOffset + 8) return std::nullopt;
    return static_cast<std::int64_t>(Field(reply, kDiskSizeOffset, 8));
}

std::vector<std::uint8_t> IdentifyRequest() {
    std::vector<std::uint8_t> buffer(kSendCmdOutSize, 0);
    buffer[kCommandRegOffset] = kAtaIdentifyDevice;
    return buffer;
}

std::optional<std::vector<std::uint8_t>> IdentifyFromReply(std::span<const std::uint8_t> reply) {
    // 16 + 512 = 528 bytes are enough, fewer than the 545 of the whole buffer.
    if (reply.size() < kIdentifyDataOffset + kIdentifyDataSize) return std::nullopt;
    const auto data = reply.subspan(kIdentifyDataOffset, kIdentifyDataSize);
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

}  // namespace bw::platform::disk_requests
