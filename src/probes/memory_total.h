// Total physical memory as the report prints it.
#pragma once
#include <cstdint>

#include "platform/memory_status.h"

namespace bw::probes {

// Whole MiB plus one, always (an exact 8 GiB gives 8193): from the 64-bit total when the extended
// service exists, else from the classic service's 32-bit total.
std::uint32_t TotalPhysicalMemoryMB(const platform::MemoryStatus& status);
std::uint32_t TotalPhysicalMemoryMB(platform::MemoryStatusSource& source);

}  // namespace bw::probes
