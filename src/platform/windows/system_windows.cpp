// The host system on Windows: NetBIOS name, user default locale and its number and date formats.
#include "platform/windows/win32.h"

#include <array>

#include "platform/backends.h"

namespace bw::platform {
namespace {

// Read once while the program starts, before the run begins: the report language and the
// clipboard's locale both come from this one value, whatever changes later.
const LCID g_lcid_at_start = ::GetUserDefaultLCID();

std::string LocaleText(LCTYPE what, const std::string& fallback) {
    std::array<char, 128> buffer{};
    const int n = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, what, buffer.data(), static_cast<int>(buffer.size()));
    if (n <= 1) return fallback;  // n counts the terminating zero
    return std::string(buffer.data(), static_cast<std::size_t>(n - 1));
}

class WindowsSystemInfo final : public SystemInfo {
public:
    std::string ComputerName() override {
        // The NetBIOS name: at most 15 characters and the terminator.
        std::array<char, MAX_COMPUTERNAME_LENGTH + 1> buffer{};
        DWORD length = static_cast<DWORD>(buffer.size());
        if (!::GetComputerNameA(buffer.data(), &length)) return {};
        return std::string(buffer.data(), length < buffer.size() ? length : buffer.size() - 1);
    }
    std::uint32_t UserDefaultLcid() override { return g_lcid_at_start; }
    LocaleFormat UserLocaleFormat() override {
        const LocaleFormat defaults;
        LocaleFormat f;
        f.short_date = LocaleText(LOCALE_SSHORTDATE, defaults.short_date);
        f.decimal = LocaleText(LOCALE_SDECIMAL, defaults.decimal);
        f.thousand = LocaleText(LOCALE_STHOUSAND, defaults.thousand);
        return f;
    }
};

}  // namespace

std::unique_ptr<SystemInfo> MakeNativeSystemInfo(const NativeSettings&) { return std::make_unique<WindowsSystemInfo>(); }

}  // namespace bw::platform
