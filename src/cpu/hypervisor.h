// Whether the processor says a hypervisor runs it (CPUID leaf 1, ECX bit 31), and which one names
// itself in the hypervisor's vendor leaf.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/cpu_access.h"

namespace bw::cpu {

struct Hypervisor {
    std::string vendor_id;        // the twelve bytes of leaf 0x40000000 (EBX, ECX, EDX), up to the first zero
    std::string_view name;        // the common name of a known vendor id; empty for another
};

// Absent where the hypervisor bit is clear: a processor without one, or a hypervisor that hides.
std::optional<Hypervisor> DetectHypervisor(platform::CpuAccess& cpu);

// The common name of a vendor id; empty for one not known.
std::string_view HypervisorName(std::string_view vendor_id);

}  // namespace bw::cpu
