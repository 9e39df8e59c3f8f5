// The host system on Linux: host name, and the locale derived from the POSIX locale variables.
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "platform/backends.h"
#include "platform/posix_locale.h"

namespace bw::platform {
namespace {

// A NetBIOS name holds at most 15 characters; the Linux host name is cut to the same length.
constexpr std::size_t kComputerNameLength = 15;

class LinuxSystemInfo final : public SystemInfo {
public:
    // The locale is captured once, at start, like the user default locale of Windows. It decides the
    // report language, so it is the messages locale.
    explicit LinuxSystemInfo(AnsiCodePage code_page)
        : code_page_(code_page),
          lcid_(LcidOfPosixLocale(
              EffectivePosixLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")))) {}

    std::string ComputerName() override {
        std::string name = HostName();
        if (name.size() > kComputerNameLength) name.resize(kComputerNameLength);
        return name;
    }
    std::string HostName() override {
        std::array<char, 256> buffer{};
        if (gethostname(buffer.data(), buffer.size() - 1) != 0) return {};
        return Utf8ToAnsi(buffer.data(), code_page_);
    }
    std::uint32_t UserDefaultLcid() override { return lcid_; }
    LocaleFormat UserLocaleFormat() override { return FormatOfLcid(lcid_); }

private:
    const AnsiCodePage code_page_;
    std::uint32_t lcid_;
};

}  // namespace

std::unique_ptr<SystemInfo> MakeNativeSystemInfo(const NativeSettings& settings) {
    return std::make_unique<LinuxSystemInfo>(settings.text_code_page);
}

}  // namespace bw::platform
