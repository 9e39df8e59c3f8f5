// The whole report from its facts: the sections in their fixed order, then the space collapse, then
// the operating-system section.
#include "report/console_text.h"
#include "report/render.h"
#include "report/text.h"

namespace bw::report {

ReportText TextOf(std::string& out, const TextStyle& style) {
    return ReportText(out, ReportCodePage(style.russian), style.utf8);
}

std::string RenderReport(const ReportFacts& facts, const TextStyle& style) {
    std::string out;
    RenderComputerName(out, facts.computer_name, style);
    if (facts.form == ReportForm::Full) {
        if (facts.computer) RenderComputer(out, *facts.computer, style);
        if (facts.processor) RenderProcessor(out, *facts.processor, style);
        if (facts.memory) RenderMemory(out, *facts.memory, style);
        if (facts.video) RenderVideo(out, *facts.video, style);
        RenderSlots(out, facts.slots, style);
        RenderDisks(out, facts.disks, style);
        if (facts.battery) RenderBattery(out, *facts.battery, style);
    } else if (facts.processor_9x) {
        RenderProcessor9x(out, *facts.processor_9x, style);
    }
    RenderBios(out, facts.bios, style);
    // Everything before the operating-system section, and nothing after it, loses its double blanks.
    CollapseSpacesInPlace(out);
    RenderOperatingSystem(out, facts.os, style);
    return out;
}

}  // namespace bw::report
