// The memory section: one line per installed module, or the total the operating system reports.
#include <string>

#include "probes/memory_status.h"
#include "report/section_support.h"
#include "report/sections.h"
#include "report/text.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

// Modules this small come from old tables whose speed, width and serial fields are not worth printing.
constexpr std::int32_t kDetailedModuleMB = 240;

std::string ModuleLine(const smbios::TMemoryDeviceInformation& d, std::int32_t size) {
    std::string speed, width, serial;
    if (size > kDetailedModuleMB) {
        // An unknown speed of 0 still leaves a "; ", which separates the size from the width that
        // follows.
        speed = d.DeviceSpeed() != 0 ? "; " + Number(d.DeviceSpeed()) + std::string(Say(Word::MHz)) + "; " : "; ";
        const std::string s = Trim(d.SerialNumberText());
        // The serial is held back here and appended after maker and part number, so it closes the
        // line.
        if (!s.empty() && !IsPlaceholder(s, {"n/a", "sern"})) serial = "; s/n " + s;
        width = Number(d.DataWidth()) + " bits; ";
    }
    std::string line = std::string(d.DeviceLocatorText()) + ": " + Number(size) + std::string(Say(Word::MB)) + speed + width;
    const std::string maker = Trim(d.ManufacturerText());
    if (!maker.empty() && !IsPlaceholder(maker, {"n/a", "anuf"})) line += maker + " ";
    const std::string part = Trim(d.PartNumberText());
    if (part != "&" && !IsPlaceholder(part, {"n/a", "artn"})) line += part;
    return line + serial + "." + "\r\n";
}

}  // namespace

void ComposeMemorySection(ReportContext& ctx) {
    const auto& r = Smbios(ctx);
    // Without a memory array record there are no modules to list, so the total from the operating
    // system stands in for them.
    if (!r.HasPhysicalMemoryArrayInfo()) {
        ctx.report += "\r\n\r\n" + std::string(Say(Word::MemoryTotal)) +
                      Number(probes::TotalPhysicalMemoryMB(ctx.platform.memory)) + std::string(Say(Word::MB)) + "\r\n";
        return;
    }
    int installed = 0;
    std::string lines;
    // The lines are collected before the heading is written, because its singular or plural form
    // depends on how many slots turn out to be filled. Four slots with two modules give a count of
    // 2 and the plural; a count of 0 gives the singular heading with no lines under it.
    for (const auto& d : r.MemoryDeviceInfo()) {
        const std::int32_t size = d.SizeMB();
        if (size == 0) continue;  // an empty slot
        ++installed;
        lines += ModuleLine(d, size);
    }
    const Word header = installed > 1 ? Word::MemoryModules : Word::MemoryModule;
    ctx.report += "\r\n\r\n" + std::string(Say(header)) + "\r\n" + lines;
}

}  // namespace bw::report
