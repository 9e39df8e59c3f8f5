// The ATA IDENTIFY DEVICE answer: its words, its texts and the size it states.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace bw::platform {

// The answer as 256 little-endian words; bytes missing from a short answer read as zero.
using IdentifyWords = std::array<std::uint16_t, 256>;
IdentifyWords WordsOf(std::span<const std::uint8_t> identify);

// High byte then low byte of w[first..last]; trailing blanks go (never the first character), then the
// text ends at its first NUL.
std::string IdentifyText(const IdentifyWords& w, unsigned first, unsigned last);

// Sectors x 512, by the 48-bit count when w[83] bit 10 says it is supported, else the 28-bit one.
std::int64_t IdentifyDiskSize(const IdentifyWords& w);

// What the answer says of the drive.
struct IdentifiedDrive {
    std::string model, serial, firmware;
    std::int64_t buffer_bytes = 0, size_bytes = 0;
};
IdentifiedDrive DecodeIdentify(const IdentifyWords& w);

}  // namespace bw::platform
