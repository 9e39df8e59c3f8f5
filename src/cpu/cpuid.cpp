#include "cpu/cpuid.h"

#include "cpu/facade.h"
#include "cpu/session.h"

namespace bw::cpu {
namespace {

class TCpuAffinity final : public ICpuAffinity {
public:
    TCpuAffinity(const TCpuFacade& cpu, std::uint8_t processor) : pin_(cpu, processor) {}
    bool Refused() const override { return pin_.Refused(); }

private:
    ProcessorPin pin_;
};

std::uint32_t HighestLeafOfRange(const TCpuFacade& cpu, LeafRange range) {
    return ExecuteCpuid(cpu, RangeBase(range)).eax;
}

bool LeafAvailable(const TCpuFacade& cpu, std::uint8_t processor, std::uint32_t leaf) {
    const ProcessorPin pin(cpu, processor);
    return leaf <= HighestLeafOfRange(cpu, RangeOfLeaf(leaf));
}

class TCpuid final : public ICpuid {
public:
    TCpuid(const TCpuFacade& cpu, std::uint8_t processor, std::uint32_t leaf, std::int32_t repeat)
        : cpu_(cpu), processor_(processor), leaf_(leaf), repeat_(repeat) {
        const ProcessorPin pin(cpu, processor);
        if (!LeafAvailable(cpu, processor, leaf)) return;
        // A repeated leaf answers differently on each execution, so it never comes from a session.
        if (repeat == 1) {
            registers_ = ExecuteCpuid(cpu, leaf);
        } else {
            TakeSessionPin(cpu);
            for (std::int32_t i = 0; i < repeat; ++i) registers_ = cpu.Access().Cpuid(leaf, 0);
        }
    }
    std::uint8_t Processor() const override { return processor_; }
    std::uint32_t Leaf() const override { return leaf_; }
    std::int32_t RepeatCount() const override { return repeat_; }
    std::string AsText() const override {
        return Eax()->AsChars() + Ebx()->AsChars() + Ecx()->AsChars() + Edx()->AsChars();
    }
    Ref<ICpuBoolean> Available() const override { return MakeBoolean(LeafAvailable(cpu_, processor_, leaf_)); }
    Ref<ICpuNumber> Eax() const override { return MakeNumber(registers_.eax); }
    Ref<ICpuNumber> Ebx() const override { return MakeNumber(registers_.ebx); }
    Ref<ICpuNumber> Ecx() const override { return MakeNumber(registers_.ecx); }
    Ref<ICpuNumber> Edx() const override { return MakeNumber(registers_.edx); }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
    std::uint32_t leaf_;
    std::int32_t repeat_;
    platform::CpuidRegisters registers_;
};

class TCpuidInformation final : public ICpuidInformation {
public:
    // On a processor without the range the base leaf fails its own availability test, its
    // registers stay zero, and HighestLeaf is 0.
    TCpuidInformation(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t range)
        : base_(MakeCpuid(cpu, processor, RangeBase(range), 1)) {}
    Ref<ICpuBoolean> Available() const override { return base_->Available(); }
    Ref<ICpuNumber> HighestLeaf() const override { return base_->Eax(); }

private:
    Ref<ICpuid> base_;
};

class TProcessorCpuid final : public IProcessorCpuid {
public:
    TProcessorCpuid(const TCpuFacade& cpu, std::uint8_t processor) : cpu_(cpu), processor_(processor) {}
    Ref<ICpuidInformation> Standard() const override { return MakeCpuidInformation(cpu_, processor_, lrStandard); }
    Ref<ICpuidInformation> Extended() const override { return MakeCpuidInformation(cpu_, processor_, lrExtended); }
    Ref<ICpuidInformation> Transmeta() const override { return MakeCpuidInformation(cpu_, processor_, lrTransmeta); }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
};

}  // namespace

// Leaves past 0x80000008 or 0x80860007 count as standard: 0x80000009 is then compared with the
// highest standard leaf, a far smaller number, and found unavailable.
LeafRange RangeOfLeaf(std::uint32_t leaf) {
    if (leaf >= 0x80000000U && leaf <= 0x80000008U) return lrExtended;
    if (leaf >= 0x80860000U && leaf <= 0x80860007U) return lrTransmeta;
    return lrStandard;
}

std::uint32_t RangeBase(std::uint8_t range) {
    switch (range) {
    case lrExtended: return 0x80000000U;
    case lrTransmeta: return 0x80860000U;
    default: return 0;
    }
}

Ref<ICpuAffinity> MakeCpuAffinity(const TCpuFacade& cpu, std::uint8_t processor) {
    return std::make_shared<TCpuAffinity>(cpu, processor);
}
Ref<ICpuid> MakeCpuid(const TCpuFacade& cpu, std::uint8_t processor, std::uint32_t leaf, std::int32_t repeat) {
    return std::make_shared<TCpuid>(cpu, processor, leaf, repeat);
}
Ref<ICpuidInformation> MakeCpuidInformation(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t range) {
    return std::make_shared<TCpuidInformation>(cpu, processor, range);
}
Ref<IProcessorCpuid> MakeProcessorCpuid(const TCpuFacade& cpu, std::uint8_t processor) {
    return std::make_shared<TProcessorCpuid>(cpu, processor);
}

}  // namespace bw::cpu
