// The Windows 9x family's system ROM, read without any chance of a fault.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bw::platform {

class RomReader {
public:
    virtual ~RomReader() = default;
    // Bytes at a linear address; empty when the read fails.
    virtual std::optional<std::vector<std::uint8_t>> Read(std::uint32_t address, std::size_t length) = 0;
};

// The ROM area ends at the first megabyte; texts are read no further than that.
inline constexpr std::uint32_t kRomEnd = 0x100000;
inline constexpr std::size_t kRomTextMax = 256;

// The zero-terminated text at a ROM address (the end of the area or kRomTextMax bytes also end it);
// empty when the read fails.
inline std::optional<std::string> ReadRomText(RomReader& rom, std::uint32_t address) {
    if (address >= kRomEnd) return std::nullopt;
    const std::size_t length = std::min<std::size_t>(kRomTextMax, kRomEnd - address);
    auto bytes = rom.Read(address, length);
    if (!bytes) return std::nullopt;
    auto end = std::find(bytes->begin(), bytes->end(), std::uint8_t{0});
    return std::string(bytes->begin(), end);
}

}  // namespace bw::platform
