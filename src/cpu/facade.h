// The single entry point of the processor identification: GlobalCpu() and TCpuFacade.
#pragma once
#include <cstdint>

#include "cpu/cache.h"
#include "cpu/cpuid.h"
#include "cpu/features.h"
#include "cpu/name.h"
#include "cpu/processor_count.h"
#include "cpu/serial_errata.h"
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

class TCpuFacade {
public:
    TCpuFacade();
    // Whether the operating system reports more than one processor; fixed at creation.
    bool Multiprocessor() const { return multiprocessor_; }
    // Any index is accepted; see the pinning guard for what indices beyond the machine read.
    Ref<IProcessorInformation> Processors(std::uint8_t index) const;
    Ref<IProcessorCount> ProcessorCount() const;

private:
    bool multiprocessor_;
};

// The process-wide facade, created on first use.
TCpuFacade& GlobalCpu();

// Binds the processor identification to a platform and drops the facade so that it is made afresh
// for that platform. The report's processor facts and the processor listing bind the platform they
// describe, live or recorded, before their first processor question; the program entry binds
// nothing. The access must outlive every later question.
void BindCpuAccess(platform::CpuAccess& access);
// Back to the inert stand-in, facade dropped (for tests).
void ResetCpuBinding();

}  // namespace bw::cpu
