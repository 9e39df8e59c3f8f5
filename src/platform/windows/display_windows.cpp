// The display adapter and its modes on Windows.
#include "platform/backends.h"

#include "platform/windows/win32.h"
#include "platform/windows/win_handles.h"

#include <cstring>
#include <string>

namespace bw::platform {
namespace {

using EnumDisplayDevicesFn = BOOL(WINAPI*)(LPCSTR, DWORD, PDISPLAY_DEVICEA, DWORD);

// EnumDisplayDevicesA is looked up at run time: Windows 95 and NT 4.0 lack it, and without it there
// is no display device to name.
class WindowsDisplay final : public DisplaySource {
public:
    WindowsDisplay() {
        enum_devices_ = windows::Export<EnumDisplayDevicesFn>(GetModuleHandleA("user32.dll"), "EnumDisplayDevicesA");
    }
    std::optional<std::string> AdapterName() override {
        DISPLAY_DEVICEA dd{};
        dd.cb = sizeof dd;
        if (!enum_devices_ || !enum_devices_(nullptr, 0, &dd, 0)) return std::nullopt;
        return std::string(dd.DeviceString, strnlen(dd.DeviceString, sizeof dd.DeviceString));
    }
    std::vector<DisplayMode> Modes() override {
        // A guard against a driver that never stops answering.
        constexpr DWORD kMaxModes = 1u << 16;
        std::vector<DisplayMode> modes;
        DEVMODEA dm{};
        dm.dmSize = sizeof dm;
        for (DWORD i = 0; i < kMaxModes && EnumDisplaySettingsA(nullptr, i, &dm); ++i)
            modes.push_back({static_cast<unsigned>(dm.dmPelsWidth), static_cast<unsigned>(dm.dmPelsHeight)});
        return modes;
    }

private:
    EnumDisplayDevicesFn enum_devices_ = nullptr;
};

}  // namespace

std::unique_ptr<DisplaySource> MakeNativeDisplay(const NativeSettings&) { return std::make_unique<WindowsDisplay>(); }

}  // namespace bw::platform
