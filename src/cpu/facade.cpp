#include "cpu/facade.h"

#include <memory>
#include <utility>

#include "cpu/access.h"
#include "cpu/session.h"
#include "platform/null_backends.h"

namespace bw::cpu {
namespace {

struct Binding {
    platform::NullCpuAccess inert;
    platform::CpuAccess* access = &inert;
    std::unique_ptr<TCpuFacade> facade;
    ProcessorSession* session = nullptr;
    std::map<std::uint8_t, double> measured_clocks;
    std::map<std::uint8_t, LeafAnswers> read_ahead;

    void Drop() {
        facade.reset();
        session = nullptr;
        measured_clocks.clear();
        read_ahead.clear();
    }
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

ProcessorSession* ActiveSession() { return TheBinding().session; }
void SetActiveSession(ProcessorSession* session) { TheBinding().session = session; }

platform::CpuidRegisters ExecuteCpuid(std::uint32_t leaf) {
    ProcessorSession* session = ActiveSession();
    if (!session) return Access().Cpuid(leaf, 0);
    const auto known = session->answers.find(leaf);
    if (known != session->answers.end()) return known->second;
    TakeSessionPin();
    return session->answers.emplace(leaf, Access().Cpuid(leaf, 0)).first->second;
}

void TakeSessionPin() {
    ProcessorSession* session = ActiveSession();
    if (session && session->pin_on_miss) std::exchange(session->pin_on_miss, nullptr)();
}

void KeepReadAhead(std::uint8_t processor, LeafAnswers answers) { TheBinding().read_ahead[processor] = std::move(answers); }

std::optional<LeafAnswers> TakeReadAhead(std::uint8_t processor) {
    auto& all = TheBinding().read_ahead;
    const auto found = all.find(processor);
    if (found == all.end()) return std::nullopt;
    LeafAnswers answers = std::move(found->second);
    all.erase(found);
    return answers;
}

void KeepMeasuredClock(std::uint8_t processor, double mhz) { TheBinding().measured_clocks[processor] = mhz; }

std::optional<double> TakeMeasuredClock(std::uint8_t processor) {
    auto& clocks = TheBinding().measured_clocks;
    const auto found = clocks.find(processor);
    if (found == clocks.end()) return std::nullopt;
    const double mhz = found->second;
    clocks.erase(found);
    return mhz;
}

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
    TheBinding().Drop();
    TheBinding().access = &access;
}

void ResetCpuBinding() {
    TheBinding().Drop();
    TheBinding().access = &TheBinding().inert;
}

}  // namespace bw::cpu
