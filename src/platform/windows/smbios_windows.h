// The two Windows sources of the SMBIOS table, each on its own (the backend tries them in order).
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/smbios_raw_block.h"

namespace bw::platform::windows {

// The first instance of MSSmBios_RawSMBiosTables in root\WMI; empty on any failure or when a
// property is missing or not a number (Wine's instance has only a VT_NULL SMBiosData).
std::optional<WmiTable> QuerySmbiosWmi();
// GetSystemFirmwareTable('RSMB', 0): the raw-SMBIOS block; empty where the service is missing or fails.
std::optional<std::vector<std::uint8_t>> QuerySmbiosFirmwareTable();

}  // namespace bw::platform::windows
