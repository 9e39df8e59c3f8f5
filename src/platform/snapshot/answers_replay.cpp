// Replay of the firmware, installation and video answers a machine recorded in its own terms.
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

class AnswersReplay final : public platform::MachineAnswers {
public:
    explicit AnswersReplay(const AnswersRecord& a) : a_(a) {}
    platform::FirmwareIdentity Firmware() override { return a_.firmware; }
    std::optional<std::uint64_t> InstallTime() override { return a_.install_time; }
    std::optional<platform::VideoAdapter> Video() override { return a_.video; }
    std::optional<std::vector<platform::DiskAnswer>> Disks() override { return a_.disks; }

private:
    const AnswersRecord& a_;
};

}  // namespace

std::unique_ptr<platform::MachineAnswers> MakeAnswersReplay(const Machine& m) {
    if (!m.json.answers) return nullptr;
    return std::make_unique<AnswersReplay>(*m.json.answers);
}

}  // namespace bw::snapshot
