// The processor section's questions, each asked afresh through the run's processor facade.
#include "cpu/facade.h"
#include "cpu/values.h"
#include "report/processor_questions.h"

namespace bw::report {
namespace {

constexpr std::uint8_t kFirstProcessor = 0;
constexpr std::uint32_t kHyperThreadingBit = 28;

// Stores only the facade reference. Each method walks the whole chain down to a plain value within
// one statement, so nothing obtained on the way is kept for the next call.
class FacadeAnswers final : public ProcessorQuestions {
public:
    explicit FacadeAnswers(const cpu::TCpuFacade& facade) : facade_(facade) {}
    // The return type is std::string by value, so the caller's text does not depend on the chain's
    // temporaries.
    std::string Name() override { return facade_.Processors(kFirstProcessor)->Name()->Name(); }
    std::uint32_t Count() override { return facade_.ProcessorCount()->Count()->Value(); }
    bool HyperThreading() override {
        return facade_.Processors(kFirstProcessor)
            ->Features()
            ->Standard()
            ->Feature(kHyperThreadingBit)
            ->Available()
            ->Value();
    }
    std::uint32_t SpeedMhz() override { return facade_.Processors(kFirstProcessor)->Speed()->Speed()->Value(); }
    std::uint32_t Signature() override {
        return facade_.Processors(kFirstProcessor)->Signature()->Signature()->Value();
    }

private:
    const cpu::TCpuFacade& facade_;
};

}  // namespace

// Callers hold only the interface; its virtual destructor lets the unique_ptr destroy a
// FacadeAnswers correctly.
std::unique_ptr<ProcessorQuestions> FacadeQuestions(const cpu::TCpuFacade& facade) {
    return std::make_unique<FacadeAnswers>(facade);
}

}  // namespace bw::report
