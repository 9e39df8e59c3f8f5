// What an MSSmBios_RawSMBiosTables query's results hold, as plain data: the numbers and the byte
// array in the instance's VARIANTs, and the table of the first instance the results enumerate.
// Apart from the connection, so that hand-made variants and a stand-in enumerator can reach them.
#pragma once
#include "platform/windows/win32.h"

#include <oleauto.h>
#include <wbemcli.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/smbios_raw_block.h"

namespace bw::platform::windows {

// The integer in a variant, as the WMI class gives its numbers (uint8 as VT_UI1, uint32 as VT_I4):
// 8- to 64-bit integers of either sign, the low 32 bits kept; anything else (VT_NULL, VT_EMPTY,
// texts, arrays) is no number.
std::optional<std::uint32_t> VariantUnsigned(const VARIANT& v);

// A one-dimensional array of bytes (VT_UI1 or VT_I1 elements) or of variants holding numbers (the
// low byte of each kept); empty for any other element type, another dimension count, no elements,
// or one variant element that is no number.
std::optional<std::vector<std::uint8_t>> VariantBytes(const VARIANT& v);

// Asks the results for one instance, only the first, and reads Size, DmiRevision,
// SMBIOSMajorVersion, SMBIOSMinorVersion and SMBiosData from it; empty when there is no instance
// or Size, a version or the data is missing or not convertible (a missing DmiRevision reads 0).
std::optional<WmiTable> TableOfFirstInstance(IEnumWbemClassObject& results);

}  // namespace bw::platform::windows
