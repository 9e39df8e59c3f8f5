// Replay of the host system's own answers: computer name, locale identifier, locale format.
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

// The identifier a system without a recorded one answers with: U.S. English.
constexpr std::uint32_t kDefaultLcid = 0x409;

class SystemReplay final : public platform::SystemInfo {
public:
    explicit SystemReplay(const Machine& m) : m_(m) {}
    std::string ComputerName() override { return m_.json.computer_name.value_or(std::string()); }
    std::uint32_t UserDefaultLcid() override { return m_.json.user_lcid.value_or(kDefaultLcid); }
    platform::LocaleFormat UserLocaleFormat() override { return m_.json.locale.value_or(platform::LocaleFormat{}); }
    platform::TextEncoding TextsEncoding() override {
        return m_.json.answers ? platform::TextEncoding::Utf8 : platform::TextEncoding::CodePage;
    }

private:
    const Machine& m_;
};

}  // namespace

std::unique_ptr<platform::SystemInfo> MakeSystemReplay(const Machine& m) { return std::make_unique<SystemReplay>(m); }

}  // namespace bw::snapshot
