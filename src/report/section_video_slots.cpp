// The video adapter section (adapter, video memory, largest display mode) and the expansion slots.
#include <cstdint>
#include <exception>
#include <string>

#include "platform/c_text.h"
#include "platform/reads.h"
#include "report/registry_values.h"
#include "report/section_support.h"
#include "report/sections.h"
#include "report/text.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

// The display-device record holds 128 characters of device text; every source is read as that
// record is: up to the first zero, at most 128 characters.
constexpr std::size_t kAdapterTextMax = 128;

std::string AdapterText(std::string_view text) {
    return std::string(platform::UpToNul(text).substr(0, kAdapterTextMax));
}

// The video memory as the system assessment recorded it; empty when the key, the value or a
// whole megabyte is missing.
std::string VideoMemoryPiece(platform::Registry& registry) {
    try {
        auto key = registry.OpenLocalMachine64(platform::reads::kWinSatKey);
        if (!key) return {};
        auto bytes = RegDword(key->Value(platform::reads::kVideoMemorySize));
        if (!bytes) return {};
        const std::uint32_t mb = *bytes >> 20;
        if (mb == 0) return {};
        // The double blank before the unit becomes one in the report-wide space collapse.
        return "; " + std::string(Say(Word::VideoMemory)) + Number(mb) + " " + std::string(Say(Word::MB));
    } catch (const std::exception&) {
        return {};
    }
}

std::string SlotLine(const smbios::TSystemSlotInformation& s) {
    const std::string usage_text(s.CurrentUsageText());
    std::string usage = usage_text;
    if (UseRussian()) {
        if (usage_text == Say(Word::SlotAvailable, false))
            usage = Say(Word::SlotAvailable);
        else if (usage_text == Say(Word::SlotInUse, false))
            usage = Say(Word::SlotInUse);
        else
            usage.clear();
    }
    std::string type = std::string(s.SlotTypeText()) + " ";
    if (Contains(LowerAscii(type), "other")) type.clear();
    std::string width = std::string(s.SlotDataBusWidthText()) + " ";
    if (Contains(LowerAscii(width), "other")) width.clear();
    return std::string(s.SlotDesignationText()) + ": " + type + width + usage;
}

}  // namespace

void ComposeVideoAndSlots(ReportContext& ctx) {
    if (auto adapter = ctx.platform.display.AdapterName()) {
        ctx.report += "\r\n" + std::string(Say(Word::VideoAdapter)) + " " + AdapterText(*adapter);
        ctx.report += VideoMemoryPiece(ctx.platform.registry);
        unsigned best_w = 0, best_h = 0;
        for (const auto& m : ctx.platform.display.Modes()) {
            if (std::uint64_t{m.width} * m.height > std::uint64_t{best_w} * best_h) {
                best_w = m.width;
                best_h = m.height;
            }
        }
        ctx.report += ".\r\n" + std::string(Say(Word::MaxResolution)) + Number(best_w) + "x" + Number(best_h) + ".";
    }

    const auto& r = Smbios(ctx);
    if (!r.HasSystemSlotInfo()) return;
    ctx.report += "\r\n\r\n" + std::string(Say(Word::SystemSlots)) + "\r\n";
    const auto& slots = r.SystemSlotInfo();
    // A table may hold a million slots: the section is measured first, so that the report grows
    // once instead of being copied at every doubling (with room for the short sections after it,
    // which would otherwise double a report that has just been filled to its size).
    constexpr std::size_t kRoomAfter = 64 * 1024;
    std::size_t section = 0;
    for (const auto& slot : slots) {
        try {
            section += SlotLine(slot).size() + 3;
        } catch (const std::exception&) {
        }
    }
    ctx.report.reserve(ctx.report.size() + section + kRoomAfter);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        try {
            ctx.report += SlotLine(slots[i]);
            ctx.report += i + 1 == slots.size() ? "." : ";\r\n";
        } catch (const std::exception&) {
            // One slot that cannot be described leaves the others.
        }
    }
}

}  // namespace bw::report
