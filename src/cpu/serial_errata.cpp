/*
 * Answers for one processor its serial number, a fixed usage figure and two errata tests. The
 * serial object requests its leaves when it is built and turns their registers into text on
 * demand, while vendor, features and signature are asked of the facade at each call. The facade is
 * held by reference, so it must outlive these objects.
 */
#include "cpu/serial_errata.h"

#include "cpu/cpuid.h"
#include "cpu/facade.h"

namespace bw::cpu {
namespace {

// Relies on Hex8 padding to eight digits, so both halves have four: 0x68A gives "0000-068A".
std::string Group(std::uint32_t value) {
    const std::string hex = Hex8(value);
    return hex.substr(0, 4) + "-" + hex.substr(4);
}

class TProcessorSerial final : public IProcessorSerial {
public:
    // Two separate requests for leaf 3: the first supplies the leading part of the serial, the
    // second the other two.
    TProcessorSerial(const TCpuFacade& cpu, std::uint8_t processor)
        : cpu_(cpu), processor_(processor), first_(MakeCpuid(cpu, processor, 3, 1)), second_(MakeCpuid(cpu, processor, 3, 1)) {}
    Ref<ICpuBoolean> Available() const override {
        return cpu_.Processors(processor_)->Features()->Standard()->Feature(18)->Available();
    }
    std::string AsText() const override {
        if (Transmeta()) return Group(first_->Ebx()->Value());
        // The order is EAX, EDX, ECX, most significant part first; AsHex must keep the same order
        // so that both texts differ only in their dashes.
        return Group(first_->Eax()->Value()) + "-" + Group(second_->Edx()->Value()) + "-" +
               Group(second_->Ecx()->Value());
    }
    std::string AsHex() const override {
        if (Transmeta()) return Hex8(first_->Ebx()->Value());
        return Hex8(first_->Eax()->Value()) + Hex8(second_->Edx()->Value()) + Hex8(second_->Ecx()->Value());
    }

private:
    const TCpuFacade& cpu_;
    bool Transmeta() const { return cpu_.Processors(processor_)->Vendor()->Vendor() == vcTransmeta; }
    std::uint8_t processor_;
    Ref<ICpuid> first_, second_;
};

class TProcessorUsage final : public IProcessorUsage {
public:
    Ref<ICpuNumber> Usage() const override { return MakeNumber(0); }
};

class TProcessorErrata final : public IProcessorErrata {
public:
    TProcessorErrata(const TCpuFacade& cpu, std::uint8_t processor) : cpu_(cpu), processor_(processor) {}
    // Divides and multiplies back: a sound unit returns the dividend exactly, while the flawed
    // Pentium divider is off by 256 for this pair. It tests the processor the calling thread runs
    // on, so the caller must already be on the one it means.
    Ref<ICpuBoolean> FdivFlaw() const override {
        // volatile keeps the compiler from folding the division away: the unit itself must do it.
        volatile long double dividend = 4195835.0L;
        volatile long double divisor = 3145727.0L;
        const long double quotient = dividend / divisor;
        volatile long double product = quotient * divisor;
        return MakeBoolean(product - dividend != 0.0L);
    }
    // True only for AMD family 6, model 3, stepping 0. The vendor is checked first because other
    // vendors use the same family and model numbers for different processors.
    Ref<ICpuBoolean> AmdErratum() const override {
        const auto info = cpu_.Processors(processor_);
        if (info->Vendor()->Vendor() != vcAmd) return MakeBoolean(false);
        if (info->Signature()->Family()->Value()->Value() != 6) return MakeBoolean(false);
        if (info->Signature()->Model()->Value()->Value() != 3) return MakeBoolean(false);
        return MakeBoolean(info->Signature()->Stepping()->Value()->Value() == 0);
    }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
};

}  // namespace

Ref<IProcessorSerial> MakeProcessorSerial(const TCpuFacade& cpu, std::uint8_t processor) { return std::make_shared<TProcessorSerial>(cpu, processor); }
Ref<IProcessorUsage> MakeProcessorUsage(const TCpuFacade&, std::uint8_t) { return std::make_shared<TProcessorUsage>(); }
Ref<IProcessorErrata> MakeProcessorErrata(const TCpuFacade& cpu, std::uint8_t processor) { return std::make_shared<TProcessorErrata>(cpu, processor); }

}  // namespace bw::cpu
