// The raw SMBIOS table as the firmware offers it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw::platform {

class SmbiosSource {
public:
    virtual ~SmbiosSource() = default;
    // Raw-SMBIOS layout: calling method, major, minor, DMI revision, 32-bit length, table.
    // Empty when no table can be had.
    virtual std::optional<std::vector<std::uint8_t>> RawTable() = 0;
    // After RawTable(): a one-line note for the user when no table could be had for a reason they
    // can act on ("reading the firmware tables needs root"), or when a stand-in for it was taken
    // ("firmware table needs root; using the system's DMI identity files"); empty otherwise (also
    // when the machine simply has no tables).
    virtual std::string AccessNote() const { return {}; }
};

}  // namespace bw::platform
