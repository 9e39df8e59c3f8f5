// The host system on Linux: host name, and the locale derived from the POSIX locale variables.
#include <cstdlib>

#include "platform/backends.h"
#include "platform/linux/shared_readings_linux.h"
#include "platform/posix_locale.h"

namespace bw::platform {
namespace {

// A NetBIOS name holds at most 15 characters; the Linux host name is cut to the same length.
constexpr std::size_t kComputerNameLength = 15;

class LinuxSystemInfo final : public SystemInfo {
public:
    // The locale is captured once, at start, like the user default locale of Windows. It decides the
    // report language, so it is the messages locale.
    explicit LinuxSystemInfo(const NativeSettings& settings)
        : shared_(SharedOf(settings)),
          lcid_(LcidOfPosixLocale(
              EffectivePosixLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")))) {}

    std::string ComputerName() override {
        return FirstCharacters({HostName(), TextEncoding::Utf8}, kComputerNameLength).bytes;
    }
    // The host name is the kernel's node name, which the operating-system line's uname also gives.
    std::string HostName() override {
        const auto& kernel = shared_->Kernel();
        if (!kernel) return {};
        return Utf8ToAnsi(kernel->node, AnsiCodePage::Utf8);  // made well-formed
    }
    std::uint32_t UserDefaultLcid() override { return lcid_; }
    LocaleFormat UserLocaleFormat() override { return FormatOfLcid(lcid_); }
    // The kernel's names, os-release, sysfs and the PCI ids database are UTF-8.
    TextEncoding TextsEncoding() override { return TextEncoding::Utf8; }

private:
    const std::shared_ptr<SharedReadings> shared_;
    std::uint32_t lcid_;
};

}  // namespace

std::unique_ptr<SystemInfo> MakeNativeSystemInfo(const NativeSettings& settings) {
    return std::make_unique<LinuxSystemInfo>(settings);
}

}  // namespace bw::platform
