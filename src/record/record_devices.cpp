// Recording of memory status, display, registry values and the Windows 9x ROM texts.
#include <algorithm>

#include "platform/rom.h"
#include "record/record.h"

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
