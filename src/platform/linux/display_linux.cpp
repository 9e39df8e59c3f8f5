// The display adapter and its modes on Linux, from the DRM devices.
#include "platform/backends.h"
#include "platform/linux/drm_adapter_linux.h"

namespace bw::platform {
namespace {

class LinuxDisplay final : public DisplaySource {
public:
    std::optional<std::string> AdapterName() override {
        if (const auto& a = CachedDrmAdapter()) return a->name;
        return std::nullopt;
    }
    std::vector<DisplayMode> Modes() override {
        if (const auto& a = CachedDrmAdapter()) return a->modes;
        return {};
    }
};

}  // namespace

std::unique_ptr<DisplaySource> MakeNativeDisplay() { return std::make_unique<LinuxDisplay>(); }

}  // namespace bw::platform
