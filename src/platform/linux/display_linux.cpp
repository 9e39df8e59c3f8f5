// The display adapter and its modes on Linux: the first DRM adapter with its connected connectors'
// modes, else the first PCI display controller, named from the PCI ids database.
#include "platform/backends.h"
#include "platform/linux/shared_readings_linux.h"

namespace bw::platform {
namespace {

class LinuxDisplay final : public DisplaySource {
public:
    explicit LinuxDisplay(const NativeSettings& settings)
        : shared_(SharedOf(settings)) {}

    // The PCI ids database is UTF-8; its text is handed up well-formed.
    std::optional<std::string> AdapterName() override {
        if (const auto& a = shared_->DisplayAdapter()) return Utf8ToAnsi(a->name, AnsiCodePage::Utf8);
        return std::nullopt;
    }
    std::vector<DisplayMode> Modes() override {
        if (const auto& a = shared_->DisplayAdapter()) return a->modes;
        return {};
    }

private:
    const std::shared_ptr<SharedReadings> shared_;
};

}  // namespace

std::unique_ptr<DisplaySource> MakeNativeDisplay(const NativeSettings& settings) {
    return std::make_unique<LinuxDisplay>(settings);
}

}  // namespace bw::platform
