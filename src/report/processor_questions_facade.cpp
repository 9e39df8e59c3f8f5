// The processor section's questions, each asked afresh through the run's processor facade.
#include <type_traits>

#include "cpu/cpuid.h"
#include "cpu/facade.h"
#include "cpu/values.h"
#include "report/processor_questions.h"

namespace bw::report {
namespace {

constexpr std::uint8_t kFirstProcessor = 0;
constexpr std::uint32_t kHyperThreadingBit = 28;

class FacadeAnswers final : public ProcessorQuestions {
public:
    explicit FacadeAnswers(const cpu::TCpuFacade& facade) : facade_(facade) {}
    std::string Name() override {
        return OnFirstProcessor([&] { return facade_.Processors(kFirstProcessor)->Name()->Name(); });
    }
    std::uint32_t Count() override { return facade_.ProcessorCount()->Count()->Value(); }
    bool HyperThreading() override {
        return OnFirstProcessor([&] {
            return facade_.Processors(kFirstProcessor)->Features()->Standard()->Feature(kHyperThreadingBit)->Available()->Value();
        });
    }
    std::uint32_t SpeedMhz() override { return facade_.Processors(kFirstProcessor)->Speed()->Speed()->Value(); }
    std::uint32_t Signature() override {
        return OnFirstProcessor([&] { return facade_.Processors(kFirstProcessor)->Signature()->Signature()->Value(); });
    }

private:
    // One pin for all the leaves a question reads, and none for a later question of leaves already
    // read: a question would otherwise pin the process afresh for every leaf it reads, twice.
    template <class Ask>
    std::invoke_result_t<const Ask&> OnFirstProcessor(const Ask& ask) {
        std::invoke_result_t<const Ask&> answer{};
        cpu::AskWithinSession(facade_, kFirstProcessor, [&] { answer = ask(); });
        return answer;
    }

    const cpu::TCpuFacade& facade_;
};

}  // namespace

// Callers hold only the interface; its virtual destructor lets the unique_ptr destroy a
// FacadeAnswers correctly.
std::unique_ptr<ProcessorQuestions> FacadeQuestions(const cpu::TCpuFacade& facade) {
    return std::make_unique<FacadeAnswers>(facade);
}

}  // namespace bw::report
