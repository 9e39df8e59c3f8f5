// Replay of the recorded operating-system answers.
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

class OsReplay final : public platform::OsVersionSource {
public:
    explicit OsReplay(const Machine& m) : os_(m.json.os) {}
    std::optional<platform::VersionRecord> Version() override { return os_ ? os_->version : std::nullopt; }
    std::optional<std::uint16_t> NativeArchitecture() override { return os_ ? os_->architecture : std::nullopt; }
    int SystemMetric(int index) override {
        if (!os_) return 0;
        auto it = os_->metrics.find(index);
        return it == os_->metrics.end() ? 0 : it->second;
    }
    // A known interpreter without recorded output behaves as one whose output file stayed empty.
    std::optional<std::string> CaptureVer() override {
        if (!os_ || !os_->comspec) return std::nullopt;
        return os_->ver_output.value_or("\r\n");
    }
    bool IsWine() override { return os_ && os_->wine; }
    std::optional<platform::LinuxRelease> Linux() override { return os_ ? os_->linux_release : std::nullopt; }

private:
    const std::optional<OsRecord>& os_;
};

}  // namespace

std::unique_ptr<platform::OsVersionSource> MakeOsReplay(const Machine& m) { return std::make_unique<OsReplay>(m); }

}  // namespace bw::snapshot
