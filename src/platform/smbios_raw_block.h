// The raw-SMBIOS block every source hands the reader (calling method, major, minor, DMI revision,
// 32-bit table length, then the table), and the other forms a table arrives in: the firmware's
// entry points (sysfs, dmidecode dumps) and the WMI instance's properties.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/parsed.h"

namespace bw::platform {

inline constexpr std::size_t kRawHeaderSize = 8;
// A table far larger than any firmware's is a broken answer, not something to allocate; every
// source (the live readers and a snapshot's smbios.bin) stops here.
inline constexpr std::uint32_t kMaxTableSize = 16u << 20;

std::vector<std::uint8_t> MakeRawBlock(std::uint8_t major, std::uint8_t minor, std::uint8_t revision,
                                       std::span<const std::uint8_t> table);

// An entry point at the start of `bytes`: "_SM3_" (3.x), "_SM_" (2.x) or the legacy "_DMI_".
struct EntryPoint {
    std::uint8_t major = 0, minor = 0, revision = 0;
    std::uint64_t table_address = 0;
    std::uint32_t table_length = 0;  // for "_SM3_" the table's maximum size
    bool length_is_maximum = false;
};
// The reason when the bytes hold no entry point (or too few of its bytes).
base::Parsed<EntryPoint> ParseEntryPoint(std::span<const std::uint8_t> bytes);
bool StartsWithEntryPointAnchor(std::span<const std::uint8_t> bytes);

// A snapshot's smbios.bin in either layout (raw-SMBIOS, or a dmidecode dump with its entry point at
// offset 0 and the table where the entry point says) as a raw-SMBIOS block; for a malformed file the
// reason ("table of 120 bytes at offset 32 runs past the end of the 100-byte file").
base::Parsed<std::vector<std::uint8_t>> RawBlockFromSmbiosBin(std::span<const std::uint8_t> file);
// Where that table lies in the file, found by the same checks without copying it.
struct SmbiosBinLayout {
    std::optional<EntryPoint> entry_point;  // a dump's; the raw-SMBIOS layout has its header instead
    std::size_t table_at = 0, table_length = 0;
};
base::Parsed<SmbiosBinLayout> LocateSmbiosBin(std::span<const std::uint8_t> file);

// A raw-SMBIOS block as a snapshot keeps it, in the layout `dmidecode --dump-bin` writes: a 64-bit
// ("_SM3_") entry point at offset 0, made from the block's versions and table length and pointing at
// offset 32, checksum right, then the table. The calling method is not kept (nothing reads it). A
// header naming more bytes than follow keeps those that do.
inline constexpr std::size_t kDumpTableOffset = 32;
std::vector<std::uint8_t> SmbiosBinFromRawBlock(std::span<const std::uint8_t> raw);

// What the WMI instance gave. Usable when it names a non-empty table and has data for it; the block
// then holds `size` bytes, taken from `data` as far as it goes (the rest zero, extra elements dropped).
struct WmiTable {
    std::uint32_t size = 0;
    std::uint8_t major = 0, minor = 0, dmi_revision = 0;
    std::vector<std::uint8_t> data;
};
std::optional<std::vector<std::uint8_t>> RawBlockFromWmi(const WmiTable& wmi);

// WMI's table when it is usable, else the firmware-table service's (asked only then), else none.
// A firmware-table answer is usable when it holds its 8-byte header and a non-empty table.
using FirmwareTableQuery = std::function<std::optional<std::vector<std::uint8_t>>()>;
std::optional<std::vector<std::uint8_t>> ChooseRawBlock(const std::optional<WmiTable>& wmi,
                                                        const FirmwareTableQuery& firmware);

}  // namespace bw::platform
