// The operating system's number of logical processors.
#pragma once
#include "cpu/values.h"
#include "platform/cpu_access.h"

namespace bw::cpu {

class IProcessorCount {
public:
    virtual ~IProcessorCount() = default;
    // Executes no CPUID and pins nothing, so the facade and the pinning guard may ask it.
    virtual Ref<ICpuNumber> Count() const = 0;
};

Ref<IProcessorCount> MakeProcessorCount(platform::CpuAccess& access);

}  // namespace bw::cpu
