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
// Only what the report and the listings read of the table survives (see kKept); the host names
// are masked in the strings kept.
std::vector<std::uint8_t> MaskSmbiosBlock(std::span<const std::uint8_t> block,
                                          std::span<const std::string> host_names = {});

// A storage descriptor rebuilt with its serial number masked (its other texts, with the host names
// masked in them, and the removable flag kept, in the layout the disk decoding reads).
std::vector<std::uint8_t> MaskStorageDescriptor(std::span<const std::uint8_t> descriptor,
                                                std::span<const std::string> host_names = {});

// ATA IDENTIFY data with only the words the report reads kept (so the world wide name and the media
// serial number are gone), the serial number (words 10-19) masked, the host names masked in the
// firmware and model texts, and the integrity word fixed.
std::vector<std::uint8_t> MaskIdentify(std::span<const std::uint8_t> identify,
                                       std::span<const std::string> host_names = {});

// The computer name, masked unless it is empty.
std::string MaskComputerName(std::string_view name);

// The text with every one of the names that stands in it as a word masked: in any case, and not
// where it is part of a longer run of letters and digits ("vm" in "6.1.0-vm" and "VM 2", not in
// "kvm"). Empty names are skipped. A name of 15 characters, where Windows cuts a computer name,
// also masks the longer word it begins: a snapshot knows only the cut name.
std::string MaskHostNames(std::string_view text, std::span<const std::string> host_names);
// The names a machine's host goes by that are masked in its texts: the computer name, the full host
// name and the host name's first label, each once.
std::vector<std::string> HostNamesOf(std::string_view computer_name, std::string_view host_name);

}  // namespace bw::privacy
