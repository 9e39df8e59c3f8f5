// The single entry point of the processor identification: TCpuFacade, bound to the processor
// access of one platform, live or recorded.
#pragma once
#include <cstdint>

#include "cpu/cache.h"
#include "cpu/cpuid.h"
#include "cpu/features.h"
#include "cpu/name.h"
#include "cpu/processor_count.h"
#include "cpu/serial_errata.h"
#include "cpu/session.h"
#include "cpu/speed.h"
#include "cpu/vendor.h"
#include "platform/cpu_access.h"

namespace bw::cpu {

class IProcessorInformation {
public:
    virtual ~IProcessorInformation() = default;
    virtual Ref<IProcessorCache> Cache() const = 0;
    virtual Ref<IProcessorCpuid> Cpuid() const = 0;
    virtual Ref<IProcessorErrata> Errata() const = 0;
    virtual Ref<IProcessorFeatures> Features() const = 0;
    virtual Ref<IProcessorName> Name() const = 0;
    virtual Ref<IProcessorSerial> Serial() const = 0;
    virtual Ref<IProcessorSignature> Signature() const = 0;
    virtual Ref<IProcessorSpeedInformation> Speed() const = 0;
    virtual Ref<IProcessorUsage> Usage() const = 0;
    virtual Ref<IProcessorVendor> Vendor() const = 0;
};

// An object of the run that asks processor questions: every answer it hands out, and every answer
// those hand out, asks through the facade it came from, which must outlive them.
class TCpuFacade {
public:
    explicit TCpuFacade(platform::CpuAccess& access);
    TCpuFacade(const TCpuFacade&) = delete;
    TCpuFacade& operator=(const TCpuFacade&) = delete;

    platform::CpuAccess& Access() const { return access_; }
    // Whether the operating system reports more than one processor; fixed at creation.
    bool Multiprocessor() const { return multiprocessor_; }
    // Any index is accepted; see the pinning guard for what indices beyond the machine read.
    Ref<IProcessorInformation> Processors(std::uint8_t index) const;
    Ref<IProcessorCount> ProcessorCount() const;
    // What the listing keeps between questions (see session.h); answers stay fresh otherwise.
    FacadeState& State() const { return state_; }

private:
    platform::CpuAccess& access_;
    bool multiprocessor_;
    mutable FacadeState state_;
};

}  // namespace bw::cpu
