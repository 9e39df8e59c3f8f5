// Replay of what the kernel stated of the processors.
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

class ProcessorTopologyReplay final : public platform::ProcessorTopologySource {
public:
    explicit ProcessorTopologyReplay(const Machine& m) : m_(m) {}
    std::optional<platform::ProcessorTopology> Topology() override { return m_.json.processor_topology; }

private:
    const Machine& m_;
};

}  // namespace

std::unique_ptr<platform::ProcessorTopologySource> MakeProcessorTopologyReplay(const Machine& m) {
    return std::make_unique<ProcessorTopologyReplay>(m);
}

}  // namespace bw::snapshot
