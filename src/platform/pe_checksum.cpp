/*
 * Finds the checksum field through the DOS and PE headers, sums the file around it and compares
 * the result with the stored value. The offset check comes first in each function, so later reads
 * of the field stay within the image.
 */
#include "platform/pe_checksum.h"

#include "platform/little_endian.h"

namespace bw::platform {
namespace {

constexpr std::size_t kLfanewOffset = 0x3C;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::size_t kChecksumInOptionalHeader = 64;  // same place in PE32 and PE32+

}  // namespace

std::optional<std::size_t> PeChecksumOffset(std::span<const std::uint8_t> image) {
    if (image.size() < kLfanewOffset + 4 || image[0] != 'M' || image[1] != 'Z') return std::nullopt;
    const std::size_t pe = ReadU32(image, kLfanewOffset);
    // Sizes are compared by subtraction so that a huge e_lfanew cannot wrap around.
    const std::size_t need = 4 + kFileHeaderSize + kChecksumInOptionalHeader + 4;
    // The need is 4 + 20 + 64 + 4 = 92 bytes from the signature through the checksum field.
    if (pe > image.size() || image.size() - pe < need) return std::nullopt;
    if (image[pe] != 'P' || image[pe + 1] != 'E' || image[pe + 2] != 0 || image[pe + 3] != 0)
        return std::nullopt;
    return pe + 4 + kFileHeaderSize + kChecksumInOptionalHeader;
}

std::optional<std::uint32_t> ComputePeChecksum(std::span<const std::uint8_t> image) {
    const auto field = PeChecksumOffset(image);
    if (!field) return std::nullopt;
    std::uint64_t sum = 0;
    const std::size_t words = image.size() / 2;
    for (std::size_t w = 0; w < words; ++w) {
        const std::size_t at = w * 2;
        // Skipping the field's two words equals counting them as zero.
        if (at == *field || at == *field + 2) continue;
        sum += static_cast<std::uint32_t>(image[at]) | static_cast<std::uint32_t>(image[at + 1]) << 8;
        // Folds the carry back into the low 16 bits: 0x1FFFE becomes 0xFFFF.
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    if (image.size() % 2 != 0) {
        // An odd last byte counts as a word with a zero high byte.
        sum += image.back();
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<std::uint32_t>(sum + image.size());
}

std::optional<std::uint32_t> StoredPeChecksum(std::span<const std::uint8_t> image) {
    const auto field = PeChecksumOffset(image);
    if (!field) return std::nullopt;
    return ReadU32(image, *field);
}

bool PeChecksumMatches(std::span<const std::uint8_t> image) {
    const auto stored = StoredPeChecksum(image);
    const auto computed = ComputePeChecksum(image);
    // A stored zero means no checksum was set, so it does not match.
    return stored && computed && *stored != 0 && *stored == *computed;
}

}  // namespace bw::platform
