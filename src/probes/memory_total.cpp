/*
 * Shifts a byte total down to MiB; the source overload queries and delegates.
 */
#include "probes/memory_total.h"

namespace bw::probes {

std::uint32_t TotalPhysicalMemoryMB(const platform::MemoryStatus& status) {
    if (status.extended) return static_cast<std::uint32_t>(status.total_physical >> 20) + 1u;
    // Cutting to 32 bits before the shift caps the result at 4096.
    return (static_cast<std::uint32_t>(status.total_physical) >> 20) + 1u;
}

std::uint32_t TotalPhysicalMemoryMB(platform::MemoryStatusSource& source) {
    return TotalPhysicalMemoryMB(source.Query());
}

}  // namespace bw::probes
