// The platform the processor identification executes CPUID on, bound once by the program entry.
#pragma once
#include "platform/cpu_access.h"

namespace bw::cpu {

// The bound platform access; an inert one (one processor, zero registers) until bound.
platform::CpuAccess& Access();

}  // namespace bw::cpu
