#pragma once
#include <cstdint>

namespace bw::platform {

struct MemoryStatus {
    std::uint64_t total_physical = 0;  // bytes
    bool extended = false;             // the 64-bit memory-status service exists
};

class MemoryStatusSource {
public:
    virtual ~MemoryStatusSource() = default;
    virtual MemoryStatus Query() = 0;
};

}  // namespace bw::platform
