// Replay of the recorded display adapter and modes.
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

class DisplayReplay final : public platform::DisplaySource {
public:
    explicit DisplayReplay(const Machine& m) : m_(m) {}
    std::optional<std::string> AdapterName() override {
        if (!m_.json.display) return std::nullopt;
        return m_.json.display->adapter;
    }
    // Does not depend on the adapter's name: modes recorded without a name are still returned.
    // Without a display record the list is empty, which a caller cannot tell from a record that
    // holds no modes.
    std::vector<platform::DisplayMode> Modes() override {
        if (!m_.json.display) return {};
        return m_.json.display->modes;
    }

private:
    const Machine& m_;
};

}  // namespace

std::unique_ptr<platform::DisplaySource> MakeDisplayReplay(const Machine& m) { return std::make_unique<DisplayReplay>(m); }

}  // namespace bw::snapshot
