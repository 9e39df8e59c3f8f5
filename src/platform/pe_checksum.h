// The PE header checksum: the one's-complement style 16-bit sum of the whole file with the
// checksum field taken as zero, plus the file length. The build stamps it into the program;
// the program recomputes it over its own file to notice an altered executable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace bw::platform {

// Offset of the CheckSum field of the optional header; nullopt when the bytes are not a PE image.
std::optional<std::size_t> PeChecksumOffset(std::span<const std::uint8_t> image);

// The checksum of the image as a loader computes it (the checksum field counts as zero);
// nullopt when the bytes are not a PE image.
std::optional<std::uint32_t> ComputePeChecksum(std::span<const std::uint8_t> image);

// The value stored in the checksum field; nullopt when the bytes are not a PE image.
std::optional<std::uint32_t> StoredPeChecksum(std::span<const std::uint8_t> image);

// True when the image is a PE image whose stored checksum is non-zero and equals the computed one.
bool PeChecksumMatches(std::span<const std::uint8_t> image);

}  // namespace bw::platform
