#include "cpu/cpuid.h"

#include "cpu/access.h"
#include "cpu/facade.h"

namespace bw::cpu {
namespace {

class TCpuAffinity final : public ICpuAffinity {
public:
    explicit TCpuAffinity(std::uint8_t processor) {
        if (!GlobalCpu().Multiprocessor() || processor >= kPinnableProcessors) return;
        platform::CpuAccess& access = Access();
        // Without the current mask there is nothing to restore; pinning then would leave the
        // process on one processor for good.
        const auto saved = access.Affinity();
        if (!saved) return;
        saved_ = *saved;
        const std::uint32_t count = GlobalCpu().ProcessorCount()->Count()->Value();
        pinned_ = processor + 1U <= count ? (std::uint64_t{1} << processor) : 1;
        if (access.CanSetAffinity()) access.SetAffinity(pinned_);
        access.YieldSlice();
        pinning_ = true;
    }
    ~TCpuAffinity() override {
        if (pinning_ && Access().CanSetAffinity()) Access().SetAffinity(saved_);
    }
    TCpuAffinity(const TCpuAffinity&) = delete;
    TCpuAffinity& operator=(const TCpuAffinity&) = delete;

private:
    bool pinning_ = false;
    std::uint64_t pinned_ = 0;
    std::uint64_t saved_ = 0;  // all 64 bits, so processors from 32 up are not dropped on restore
};

std::uint32_t HighestLeafOfRange(LeafRange range) {
    return Access().Cpuid(RangeBase(range), 0).eax;
}

bool LeafAvailable(std::uint8_t processor, std::uint32_t leaf) {
    const auto pin = MakeCpuAffinity(processor);
    return leaf <= HighestLeafOfRange(RangeOfLeaf(leaf));
}

class TCpuid final : public ICpuid {
public:
    TCpuid(std::uint8_t processor, std::uint32_t leaf, std::int32_t repeat)
        : processor_(processor), leaf_(leaf), repeat_(repeat) {
        const auto pin = MakeCpuAffinity(processor);
        if (!LeafAvailable(processor, leaf)) return;
        for (std::int32_t i = 0; i < repeat; ++i) registers_ = Access().Cpuid(leaf, 0);
    }
    std::uint8_t Processor() const override { return processor_; }
    std::uint32_t Leaf() const override { return leaf_; }
    std::int32_t RepeatCount() const override { return repeat_; }
    std::string AsText() const override {
        return Eax()->AsChars() + Ebx()->AsChars() + Ecx()->AsChars() + Edx()->AsChars();
    }
    Ref<ICpuBoolean> Available() const override { return MakeBoolean(LeafAvailable(processor_, leaf_)); }
    Ref<ICpuNumber> Eax() const override { return MakeNumber(registers_.eax); }
    Ref<ICpuNumber> Ebx() const override { return MakeNumber(registers_.ebx); }
    Ref<ICpuNumber> Ecx() const override { return MakeNumber(registers_.ecx); }
    Ref<ICpuNumber> Edx() const override { return MakeNumber(registers_.edx); }

private:
    std::uint8_t processor_;
    std::uint32_t leaf_;
    std::int32_t repeat_;
    platform::CpuidRegisters registers_;
};

class TCpuidInformation final : public ICpuidInformation {
public:
    TCpuidInformation(std::uint8_t processor, std::uint8_t range)
        : base_(MakeCpuid(processor, RangeBase(range), 1)) {}
    Ref<ICpuBoolean> Available() const override { return base_->Available(); }
    Ref<ICpuNumber> HighestLeaf() const override { return base_->Eax(); }

private:
    Ref<ICpuid> base_;
};

class TProcessorCpuid final : public IProcessorCpuid {
public:
    explicit TProcessorCpuid(std::uint8_t processor) : processor_(processor) {}
    Ref<ICpuidInformation> Standard() const override { return MakeCpuidInformation(processor_, lrStandard); }
    Ref<ICpuidInformation> Extended() const override { return MakeCpuidInformation(processor_, lrExtended); }
    Ref<ICpuidInformation> Transmeta() const override { return MakeCpuidInformation(processor_, lrTransmeta); }

private:
    std::uint8_t processor_;
};

}  // namespace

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

Ref<ICpuAffinity> MakeCpuAffinity(std::uint8_t processor) { return std::make_shared<TCpuAffinity>(processor); }
Ref<ICpuid> MakeCpuid(std::uint8_t processor, std::uint32_t leaf, std::int32_t repeat) {
    return std::make_shared<TCpuid>(processor, leaf, repeat);
}
Ref<ICpuidInformation> MakeCpuidInformation(std::uint8_t processor, std::uint8_t range) {
    return std::make_shared<TCpuidInformation>(processor, range);
}
Ref<IProcessorCpuid> MakeProcessorCpuid(std::uint8_t processor) {
    return std::make_shared<TProcessorCpuid>(processor);
}

}  // namespace bw::cpu
