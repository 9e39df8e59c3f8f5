// Recording of memory status, display, registry values and the Windows 9x ROM texts.
#include <algorithm>

#include "platform/reads.h"
#include "platform/rom.h"
#include "record/record.h"

namespace bw::record {

// The recorder fills the snapshot's records.
using namespace snapshot;
namespace {

using platform::RegValue;

using namespace platform::reads;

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

    if (auto& answers = out.json.answers) {
        answers->firmware = live.answers.Firmware();
        answers->install_time = live.answers.InstallTime();
        answers->video = live.answers.Video();
        return;  // such a machine has no registry and no ROM to record
    }

    DisplayRecord display;
    display.adapter = live.display.AdapterName();
    if (display.adapter) display.modes = live.display.Modes();
    out.json.display = std::move(display);

    // Exactly what the readers ask for: the registry values, and the ROM texts below.
    for (const RegistryRead& read : kRegistryReads) {
        auto key = read.view64 ? live.registry.OpenLocalMachine64(read.key) : live.registry.OpenLocalMachine(read.key);
        if (!key) continue;
        auto& values = out.json.registry[std::string(read.key)];
        for (std::string_view name : read.values)
            if (!name.empty())
                if (auto v = key->Value(name))
                    if (auto kept = Recordable(std::move(*v))) values[std::string(name)] = std::move(*kept);
    }

    // Only the Windows 9x family reads the ROM; elsewhere the addresses hold nothing worth keeping.
    if (auto version = live.os.Version(); version && version->platform_id == kPlatformWin9x) {
        for (auto address : kRomTexts) RecordRomText(live.rom, address, out.json);
        for (std::uint32_t i = 0; i <= kRomScanCount; ++i) RecordRomText(live.rom, kRomScanStart + i, out.json);
    }
}

}  // namespace bw::record
