// The structure table: the walk into an entry table and the names of the structure types.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace bw::smbios {

struct TSmbiosTableEntry {
    std::uint8_t type = 0;
    std::uint8_t length = 0;
    std::uint16_t handle = 0;
    std::int32_t offset = 0;  // position of the structure's first byte in the table

    friend bool operator==(const TSmbiosTableEntry&, const TSmbiosTableEntry&) = default;
};
using ArrSmbiosTableEntry = std::vector<TSmbiosTableEntry>;

// Walks the table from its first byte: every structure whose 4 header bytes lie in the table is
// recorded, the type-127 structure included; the walk stops there, at the end of the table, or
// after a structure whose formatted area reaches the end. A length below 4 is taken as it stands.
// Never reads outside `table`; always ends (every step advances by at least 2 bytes).
ArrSmbiosTableEntry WalkTable(std::span<const std::uint8_t> table);
// The same walk, counting only.
std::int32_t CountTableStructures(std::span<const std::uint8_t> table);

inline constexpr std::uint8_t kEndOfTableType = 127;

// Names of the 256 structure types, for listings and diagnostics.
extern const std::array<std::string_view, 256> StructureTypeNames;

}  // namespace bw::smbios
