// Bounded little-endian reads of bytes that come from outside: any position may be asked, and
// bytes at or beyond the end of the buffer read as zero.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace bw::platform {

inline std::uint8_t ReadU8(std::span<const std::uint8_t> block, std::size_t pos) {
    return pos < block.size() ? block[pos] : 0;
}

inline std::uint16_t ReadU16(std::span<const std::uint8_t> block, std::size_t pos) {
    return static_cast<std::uint16_t>(ReadU8(block, pos) | ReadU8(block, pos + 1) << 8);
}

inline std::uint32_t ReadU32(std::span<const std::uint8_t> block, std::size_t pos) {
    return static_cast<std::uint32_t>(ReadU16(block, pos)) |
           static_cast<std::uint32_t>(ReadU16(block, pos + 2)) << 16;
}

}  // namespace bw::platform
