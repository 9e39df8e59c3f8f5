// Replay and recording of memory status, display, registry values and the Windows 9x ROM texts.
#include <algorithm>
#include <cctype>

#include "platform/rom.h"
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

using platform::RegValue;

// Every registry key and value the program reads, so that a recording holds exactly them.
// Add a row here when code elsewhere starts to read another value.
struct RegistryRead {
    const char* key;   // below HKLM
    bool view64;       // opened through the 64-bit view
    std::vector<const char*> values;  // none: only whether the key opens matters
};
const std::vector<RegistryRead>& RegistryReads() {
    static const std::vector<RegistryRead> reads = {
        {"HARDWARE\\DESCRIPTION\\System\\BIOS", false, {"BIOSVendor", "BIOSVersion", "BIOSReleaseDate"}},
        {"HARDWARE\\DESCRIPTION\\System", false, {"SystemBiosVersion", "SystemBiosDate"}},
        {"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", true, {"InstallDate", "ProductName"}},
        {"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\WinSAT", true, {"VideoMemorySize"}},
        {"SYSTEM\\CurrentControlSet\\Control\\ProductOptions", false, {"ProductType"}},
        {"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009", false, {}},
    };
    return reads;
}

// The Windows 9x BIOS section reads these texts, and the 256 from 0xFE000 on.
constexpr std::uint32_t kRomTexts[] = {0xFE061, 0xFE0C1, 0xFEC71, 0xFFFF5};
constexpr std::uint32_t kRomScanStart = 0xFE000;
constexpr std::uint32_t kRomScanCount = 256;
constexpr std::uint32_t kPlatformWin9x = 1;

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

// The value in the form the snapshot keeps, read the same way by the report; empty for a value the
// report reads as absent anyway (a type it never reads, a DWORD too short).
std::optional<RegValue> Recordable(RegValue v) {
    switch (v.type) {
        case platform::RegType::Sz:
        case platform::RegType::ExpandSz:
            v.data.erase(std::find(v.data.begin(), v.data.end(), std::uint8_t{0}), v.data.end());
            return v;
        case platform::RegType::Dword:
            if (v.data.size() < 4) return std::nullopt;
            v.data.resize(4);
            return v;
        case platform::RegType::MultiSz:
        case platform::RegType::Binary:
            return v;
        default:
            return std::nullopt;
    }
}

void RecordRomText(platform::RomReader& rom, std::uint32_t address, MachineJson& out) {
    if (auto text = platform::ReadRomText(rom, address)) out.rom[address].assign(text->begin(), text->end());
}

}  // namespace

std::unique_ptr<platform::MemoryStatusSource> MakeMemoryReplay(const Machine& m) { return std::make_unique<MemoryReplay>(m); }
std::unique_ptr<platform::DisplaySource> MakeDisplayReplay(const Machine& m) { return std::make_unique<DisplayReplay>(m); }
std::unique_ptr<platform::Registry> MakeRegistryReplay(const Machine& m) { return std::make_unique<RegistryReplay>(m); }
std::unique_ptr<platform::RomReader> MakeRomReplay(const Machine& m) { return std::make_unique<RomReplay>(m); }

void RecordDevices(platform::Platform& live, Machine& out) {
    const auto mem = live.memory.Query();
    out.json.memory = MemoryRecord{mem.total_physical, mem.extended};

    DisplayRecord display;
    display.adapter = live.display.AdapterName();
    if (display.adapter) display.modes = live.display.Modes();
    out.json.display = std::move(display);

    for (const auto& read : RegistryReads()) {
        auto key = read.view64 ? live.registry.OpenLocalMachine64(read.key) : live.registry.OpenLocalMachine(read.key);
        if (!key) continue;
        auto& values = out.json.registry[read.key];
        for (const char* name : read.values)
            if (auto v = key->Value(name))
                if (auto kept = Recordable(std::move(*v))) values[name] = std::move(*kept);
    }

    // Only the Windows 9x family reads the ROM; elsewhere the addresses hold nothing worth keeping.
    if (auto version = live.os.Version(); version && version->platform_id == kPlatformWin9x) {
        for (auto address : kRomTexts) RecordRomText(live.rom, address, out.json);
        for (std::uint32_t i = 0; i < kRomScanCount; ++i) RecordRomText(live.rom, kRomScanStart + i, out.json);
    }
}

}  // namespace bw::snapshot
