/*
 * Hands out the objects that answer questions about a processor, without answering any itself.
 * Processors ties an index to this facade in a small object, and each of that object's methods
 * passes the pair to one factory. Nothing is kept between calls, so asking twice runs the factory
 * twice.
 */
#include "cpu/facade.h"

#include <memory>

namespace bw::cpu {
namespace {

class TProcessorInformation final : public IProcessorInformation {
public:
    TProcessorInformation(const TCpuFacade& cpu, std::uint8_t processor) : cpu_(cpu), processor_(processor) {}
    Ref<IProcessorCache> Cache() const override { return MakeProcessorCache(cpu_, processor_); }
    Ref<IProcessorCpuid> Cpuid() const override { return MakeProcessorCpuid(cpu_, processor_); }
    Ref<IProcessorErrata> Errata() const override { return MakeProcessorErrata(cpu_, processor_); }
    Ref<IProcessorFeatures> Features() const override { return MakeProcessorFeatures(cpu_, processor_); }
    Ref<IProcessorName> Name() const override { return MakeProcessorName(cpu_, processor_); }
    Ref<IProcessorSerial> Serial() const override { return MakeProcessorSerial(cpu_, processor_); }
    Ref<IProcessorSignature> Signature() const override { return MakeProcessorSignature(cpu_, processor_); }
    Ref<IProcessorSpeedInformation> Speed() const override { return MakeProcessorSpeed(cpu_, processor_); }
    Ref<IProcessorUsage> Usage() const override { return MakeProcessorUsage(cpu_, processor_); }
    Ref<IProcessorVendor> Vendor() const override { return MakeProcessorVendor(cpu_, processor_); }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
};

}  // namespace

// The count is compared once, here: 1 gives false and 2 gives true. A reported 0 counts as a
// single processor.
TCpuFacade::TCpuFacade(platform::CpuAccess& access)
    : access_(access), multiprocessor_(MakeProcessorCount(access)->Count()->Value() > 1) {}

Ref<IProcessorInformation> TCpuFacade::Processors(std::uint8_t index) const {
    return std::make_shared<TProcessorInformation>(*this, index);
}

// Runs the factory again on each call instead of reusing the constructor's count, so it does not
// follow from Multiprocessor and need not agree with it later.
Ref<IProcessorCount> TCpuFacade::ProcessorCount() const { return MakeProcessorCount(access_); }

}  // namespace bw::cpu
