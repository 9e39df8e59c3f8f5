// The processor section's questions, each asked afresh through the process-wide facade.
#include "cpu/facade.h"
#include "cpu/values.h"
#include "report/processor_facts.h"

namespace bw::report {
namespace {

constexpr std::uint8_t kFirstProcessor = 0;
constexpr std::uint32_t kHyperThreadingBit = 28;

class FacadeFacts final : public ProcessorFacts {
public:
    std::string Name() override { return cpu::GlobalCpu().Processors(kFirstProcessor)->Name()->Name(); }
    unsigned Count() override { return cpu::GlobalCpu().ProcessorCount()->Count()->Value(); }
    std::string CountText() override { return cpu::GlobalCpu().ProcessorCount()->Count()->AsText(); }
    bool HyperThreading() override {
        return cpu::GlobalCpu()
            .Processors(kFirstProcessor)
            ->Features()
            ->Standard()
            ->Feature(kHyperThreadingBit)
            ->Available()
            ->Value();
    }
    std::string SpeedText() override {
        return cpu::GlobalCpu().Processors(kFirstProcessor)->Speed()->Speed()->AsSpeed();
    }
    std::string SignatureText() override {
        return cpu::GlobalCpu().Processors(kFirstProcessor)->Signature()->AsText();
    }
};

}  // namespace

std::unique_ptr<ProcessorFacts> FacadeProcessorFacts(platform::Platform& platform) {
    // The facade answers for the machine this report describes, live or recorded.
    cpu::BindCpuAccess(platform.cpu);
    // The speed text ("%1.1n GHz") uses the separators of the described machine's user locale.
    cpu::SetNumberFormat(platform.system.UserLocaleFormat());
    return std::make_unique<FacadeFacts>();
}

}  // namespace bw::report
