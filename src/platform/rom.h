// The Windows 9x family's system ROM, read without any chance of a fault.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace bw::platform {

class RomReader {
public:
    virtual ~RomReader() = default;
    // Bytes at a linear address; empty when the read fails.
    virtual std::optional<std::vector<std::uint8_t>> Read(std::uint32_t address, std::size_t length) = 0;
};

}  // namespace bw::platform
