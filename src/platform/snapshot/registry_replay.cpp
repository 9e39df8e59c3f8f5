// Replay of memory status, display, registry values and the Windows 9x ROM texts.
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

class MemoryReplay final : public platform::MemoryStatusSource {
public:
    explicit MemoryReplay(const Machine& m) : m_(m) {}
    platform::MemoryStatus Query() override {
        if (!m_.json.memory) return {};
        return {m_.json.memory->total_physical, m_.json.memory->extended};
    }

private:
    const Machine& m_;
};

class DisplayReplay final : public platform::DisplaySource {
public:
    explicit DisplayReplay(const Machine& m) : m_(m) {}
    std::optional<std::string> AdapterName() override {
        if (!m_.json.display) return std::nullopt;
        return m_.json.display->adapter;
    }
    std::vector<platform::DisplayMode> Modes() override {
        if (!m_.json.display) return {};
        return m_.json.display->modes;
    }

private:
    const Machine& m_;
};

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

std::unique_ptr<platform::MemoryStatusSource> MakeMemoryReplay(const Machine& m) { return std::make_unique<MemoryReplay>(m); }
std::unique_ptr<platform::DisplaySource> MakeDisplayReplay(const Machine& m) { return std::make_unique<DisplayReplay>(m); }
std::unique_ptr<platform::Registry> MakeRegistryReplay(const Machine& m) { return std::make_unique<RegistryReplay>(m); }
std::unique_ptr<platform::RomReader> MakeRomReplay(const Machine& m) { return std::make_unique<RomReplay>(m); }

}  // namespace bw::snapshot
