// Replay of the recorded memory status.
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

class MemoryReplay final : public platform::MemoryStatusSource {
public:
    explicit MemoryReplay(const Machine& m) : m_(m) {}
    platform::MemoryStatus Query() override {
        // A machine without a memory record answers with a default status; the interface has no
        // way to report a failure.
        if (!m_.json.memory) return {};
        // Filled by position: the total must stay ahead of the flag in MemoryStatus.
        return {m_.json.memory->total_physical, m_.json.memory->extended};
    }

private:
    const Machine& m_;
};

}  // namespace

std::unique_ptr<platform::MemoryStatusSource> MakeMemoryReplay(const Machine& m) { return std::make_unique<MemoryReplay>(m); }

}  // namespace bw::snapshot
