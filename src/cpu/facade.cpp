#include "cpu/facade.h"

#include <memory>

#include "cpu/access.h"
#include "platform/null_backends.h"

namespace bw::cpu {
namespace {

struct Binding {
    platform::NullCpuAccess inert;
    platform::CpuAccess* access = &inert;
    std::unique_ptr<TCpuFacade> facade;
};

Binding& TheBinding() {
    static Binding binding;
    return binding;
}

class TProcessorInformation final : public IProcessorInformation {
public:
    explicit TProcessorInformation(std::uint8_t processor) : processor_(processor) {}
    Ref<IProcessorCache> Cache() const override { return MakeProcessorCache(processor_); }
    Ref<IProcessorCpuid> Cpuid() const override { return MakeProcessorCpuid(processor_); }
    Ref<IProcessorErrata> Errata() const override { return MakeProcessorErrata(processor_); }
    Ref<IProcessorFeatures> Features() const override { return MakeProcessorFeatures(processor_); }
    Ref<IProcessorName> Name() const override { return MakeProcessorName(processor_); }
    Ref<IProcessorSerial> Serial() const override { return MakeProcessorSerial(processor_); }
    Ref<IProcessorSignature> Signature() const override { return MakeProcessorSignature(processor_); }
    Ref<IProcessorSpeedInformation> Speed() const override { return MakeProcessorSpeed(processor_); }
    Ref<IProcessorUsage> Usage() const override { return MakeProcessorUsage(processor_); }
    Ref<IProcessorVendor> Vendor() const override { return MakeProcessorVendor(processor_); }

private:
    std::uint8_t processor_;
};

}  // namespace

platform::CpuAccess& Access() { return *TheBinding().access; }

TCpuFacade::TCpuFacade() : multiprocessor_(MakeProcessorCount()->Count()->Value() > 1) {}

Ref<IProcessorInformation> TCpuFacade::Processors(std::uint8_t index) const {
    return std::make_shared<TProcessorInformation>(index);
}

Ref<IProcessorCount> TCpuFacade::ProcessorCount() const { return MakeProcessorCount(); }

TCpuFacade& GlobalCpu() {
    Binding& binding = TheBinding();
    if (!binding.facade) binding.facade = std::make_unique<TCpuFacade>();
    return *binding.facade;
}

void BindCpuAccess(platform::CpuAccess& access) {
    TheBinding().facade.reset();
    TheBinding().access = &access;
}

void ResetCpuBinding() {
    TheBinding().facade.reset();
    TheBinding().access = &TheBinding().inert;
}

}  // namespace bw::cpu
