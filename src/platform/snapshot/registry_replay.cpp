// Replay of the recorded registry values.
#include "base/ascii.h"
#include "platform/registry_map.h"
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

// The registry compares names without regard to letter case.
using base::EqualsIgnoringAsciiCase;

// Brings the spellings of a key to one form: "hklm\SOFTWARE\X" and "\SOFTWARE\X" both become
// "SOFTWARE\X". The result points into the argument and lives no longer than it does.
std::string_view KeyPath(std::string_view path) {
    if (path.size() >= 5 && EqualsIgnoringAsciiCase(path.substr(0, 5), "HKLM\\")) path.remove_prefix(5);
    while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    return path;
}

class RegistryReplay final : public platform::Registry {
public:
    explicit RegistryReplay(const Machine& m) : m_(m) {}
    std::unique_ptr<platform::RegistryKey> OpenLocalMachine(std::string_view path) override {
        const auto wanted = KeyPath(path);
        // Walks the whole map because its own lookup is case-sensitive. Only a full path matches,
        // so the parent of a recorded key does not open unless it is recorded itself.
        for (const auto& [key, values] : m_.json.registry)
            if (EqualsIgnoringAsciiCase(KeyPath(key), wanted)) return std::make_unique<platform::MapRegistryKey>(values);
        return nullptr;
    }

private:
    const Machine& m_;
};

}  // namespace

std::unique_ptr<platform::Registry> MakeRegistryReplay(const Machine& m) { return std::make_unique<RegistryReplay>(m); }

}  // namespace bw::snapshot
