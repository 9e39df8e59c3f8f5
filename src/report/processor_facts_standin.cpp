// Stand-in until the processor facade is merged: answers as a processor that reports nothing.
#include "report/processor_facts.h"

namespace bw::report {
namespace {
class NoProcessorFacts final : public ProcessorFacts {
public:
    std::string Name() override { return {}; }
    unsigned Count() override { return 1; }
    std::string CountText() override { return "1"; }
    bool HyperThreading() override { return false; }
    std::string SpeedText() override { return {}; }
    std::string SignatureText() override { return {}; }
};
}  // namespace

std::unique_ptr<ProcessorFacts> FacadeProcessorFacts(platform::Platform&) {
    return std::make_unique<NoProcessorFacts>();
}
}  // namespace bw::report
