// The display adapter and its modes on Linux, from the DRM devices.
#include "platform/backends.h"
#include "platform/linux/drm_adapter_linux.h"

namespace bw::platform {
namespace {

class LinuxDisplay final : public DisplaySource {
public:
    explicit LinuxDisplay(AnsiCodePage code_page) : code_page_(code_page) {}

    // The PCI ids database is UTF-8.
    std::optional<std::string> AdapterName() override {
        if (const auto& a = CachedDrmAdapter()) return Utf8ToAnsi(a->name, code_page_);
        return std::nullopt;
    }
    std::vector<DisplayMode> Modes() override {
        if (const auto& a = CachedDrmAdapter()) return a->modes;
        return {};
    }

private:
    const AnsiCodePage code_page_;
};

}  // namespace

std::unique_ptr<DisplaySource> MakeNativeDisplay(const NativeSettings& settings) {
    return std::make_unique<LinuxDisplay>(settings.text_code_page);
}

}  // namespace bw::platform
