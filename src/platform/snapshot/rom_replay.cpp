// Replay of the recorded Windows 9x ROM texts.
#include <algorithm>

#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

class RomReplay final : public platform::RomReader {
public:
    explicit RomReplay(const Machine& m) : m_(m) {}
    std::optional<std::vector<std::uint8_t>> Read(std::uint32_t address, std::size_t length) override {
        auto it = m_.json.rom.find(address);
        if (it == m_.json.rom.end()) return std::nullopt;
        std::vector<std::uint8_t> bytes(it->second.begin(),
                                        it->second.begin() + static_cast<std::ptrdiff_t>(std::min(length, it->second.size())));
        bytes.resize(length, 0);  // a recorded text ends where its zero would stand
        return bytes;
    }

private:
    const Machine& m_;
};

}  // namespace

std::unique_ptr<platform::RomReader> MakeRomReplay(const Machine& m) { return std::make_unique<RomReplay>(m); }

}  // namespace bw::snapshot
