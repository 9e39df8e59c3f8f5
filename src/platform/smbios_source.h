// The raw SMBIOS table as the firmware offers it.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace bw::platform {

class SmbiosSource {
public:
    virtual ~SmbiosSource() = default;
    // Raw-SMBIOS layout: calling method, major, minor, DMI revision, 32-bit length, table.
    // Empty when no table can be had.
    virtual std::optional<std::vector<std::uint8_t>> RawTable() = 0;
};

}  // namespace bw::platform
