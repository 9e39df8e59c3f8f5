// Processor serial number (leaf 3), usage figure and two errata tests.
#pragma once
#include <cstdint>
#include <string>

#include "cpu/values.h"

namespace bw::cpu {

class IProcessorSerial {
public:
    virtual ~IProcessorSerial() = default;
    virtual Ref<ICpuBoolean> Available() const = 0;
    // XXXX-XXXX-XXXX-XXXX-XXXX-XXXX (Transmeta: XXXX-XXXX), produced whether or not available.
    virtual std::string AsText() const = 0;
    virtual std::string AsHex() const = 0;
};

class IProcessorUsage {
public:
    virtual ~IProcessorUsage() = default;
    virtual Ref<ICpuNumber> Usage() const = 0;  // always 0
};

class IProcessorErrata {
public:
    virtual ~IProcessorErrata() = default;
    virtual Ref<ICpuBoolean> FdivFlaw() const = 0;
    virtual Ref<ICpuBoolean> AmdErratum() const = 0;
};

Ref<IProcessorSerial> MakeProcessorSerial(const TCpuFacade& cpu, std::uint8_t processor);
Ref<IProcessorUsage> MakeProcessorUsage(const TCpuFacade& cpu, std::uint8_t processor);
Ref<IProcessorErrata> MakeProcessorErrata(const TCpuFacade& cpu, std::uint8_t processor);

}  // namespace bw::cpu
