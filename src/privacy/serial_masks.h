// The privacy filter's masks over what the platform hands up: every serial number (and the other
// per-unit identifiers recorded beside them) replaced, so that a report or snapshot made through the
// filter can be shared in public. Texts that are blank carry nothing and stay as they are.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bw::privacy {

// What stands for a serial number and for the computer name: the form the anonymised firmware tables
// of shared reports already carry.
inline constexpr std::string_view kMask = "--";

// A raw-SMBIOS block with the serial numbers and asset tags of the system, board, enclosure,
// processor, memory device, battery and power supply structures masked, and the system UUID and the
// battery's smart-battery serial zeroed. Structures after the end-of-table structure are masked as
// well; bytes past the table length in the header are dropped. A block too short for its header
// comes back unchanged.
std::vector<std::uint8_t> MaskSmbiosBlock(std::span<const std::uint8_t> block);

// A storage descriptor rebuilt with its serial number masked (its other texts and the removable
// flag kept, in the layout the disk decoding reads).
std::vector<std::uint8_t> MaskStorageDescriptor(std::span<const std::uint8_t> descriptor);

// ATA IDENTIFY data with the serial number (words 10-19) masked, the world wide name (words
// 108-111) and the media serial number (words 176-205) zeroed, and the integrity word fixed.
std::vector<std::uint8_t> MaskIdentify(std::span<const std::uint8_t> identify);

// The computer name, masked unless it is empty.
std::string MaskComputerName(std::string_view name);

}  // namespace bw::privacy
