// Replay of the recorded registry values.
#include <algorithm>
#include <cctype>

#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

using platform::RegValue;

// The registry compares names without regard to letter case.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view KeyPath(std::string_view path) {
    if (path.size() >= 5 && SameName(path.substr(0, 5), "HKLM\\")) path.remove_prefix(5);
    while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    return path;
}

class KeyReplay final : public platform::RegistryKey {
public:
    explicit KeyReplay(const std::map<std::string, RegValue>& values) : values_(values) {}
    std::optional<RegValue> Value(std::string_view name) override {
        for (const auto& [n, v] : values_)
            if (SameName(n, name)) return v;
        return std::nullopt;
    }

private:
    const std::map<std::string, RegValue>& values_;
};

class RegistryReplay final : public platform::Registry {
public:
    explicit RegistryReplay(const Machine& m) : m_(m) {}
    std::unique_ptr<platform::RegistryKey> OpenLocalMachine(std::string_view path) override {
        const auto wanted = KeyPath(path);
        for (const auto& [key, values] : m_.json.registry)
            if (SameName(KeyPath(key), wanted)) return std::make_unique<KeyReplay>(values);
        return nullptr;
    }

private:
    const Machine& m_;
};

}  // namespace

std::unique_ptr<platform::Registry> MakeRegistryReplay(const Machine& m) { return std::make_unique<RegistryReplay>(m); }

}  // namespace bw::snapshot
