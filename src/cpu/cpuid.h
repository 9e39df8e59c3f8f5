// CPUID executions on a chosen logical processor, the pinning guard and the leaf ranges.
#pragma once
#include <cstdint>
#include <string>

#include "cpu/processor_pin.h"
#include "cpu/values.h"

namespace bw::cpu {

enum LeafRange : std::uint8_t { lrStandard = 0, lrExtended = 1, lrTransmeta = 2 };

// Holding one keeps the whole process on one processor; dropping the last reference restores
// the affinity found when it was made.
class ICpuAffinity {
public:
    virtual ~ICpuAffinity() = default;
    // Whether the system refused the pin it needed: questions asked under it would be answered by
    // whichever processor the process happens to run on.
    virtual bool Refused() const = 0;
};

class ICpuid {
public:
    virtual ~ICpuid() = default;
    virtual std::uint8_t Processor() const = 0;
    virtual std::uint32_t Leaf() const = 0;
    virtual std::int32_t RepeatCount() const = 0;
    virtual std::string AsText() const = 0;
    virtual Ref<ICpuBoolean> Available() const = 0;
    virtual Ref<ICpuNumber> Eax() const = 0;
    virtual Ref<ICpuNumber> Ebx() const = 0;
    virtual Ref<ICpuNumber> Ecx() const = 0;
    virtual Ref<ICpuNumber> Edx() const = 0;
};

class ICpuidInformation {
public:
    virtual ~ICpuidInformation() = default;
    virtual Ref<ICpuBoolean> Available() const = 0;
    virtual Ref<ICpuNumber> HighestLeaf() const = 0;
};

class IProcessorCpuid {
public:
    virtual ~IProcessorCpuid() = default;
    virtual Ref<ICpuidInformation> Standard() const = 0;
    virtual Ref<ICpuidInformation> Extended() const = 0;
    virtual Ref<ICpuidInformation> Transmeta() const = 0;
};

// Which range a leaf belongs to: 0x80000000-0x80000008 extended, 0x80860000-0x80860007
// Transmeta, everything else (0x80000009 and above included) standard.
LeafRange RangeOfLeaf(std::uint32_t leaf);
std::uint32_t RangeBase(std::uint8_t range);

// The reference-counted pin of the processor identification's interface.
Ref<ICpuAffinity> MakeCpuAffinity(const TCpuFacade& cpu, std::uint8_t processor);
// Executes leaf `repeat` times on the processor when the leaf is in its supported range.
Ref<ICpuid> MakeCpuid(const TCpuFacade& cpu, std::uint8_t processor, std::uint32_t leaf, std::int32_t repeat = 1);
Ref<ICpuidInformation> MakeCpuidInformation(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t range);
Ref<IProcessorCpuid> MakeProcessorCpuid(const TCpuFacade& cpu, std::uint8_t processor);

}  // namespace bw::cpu
