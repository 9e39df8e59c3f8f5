// The whole report's facts, read from the machine in the order the run has always read it.
#include <memory>

#include "cpu/facade.h"
#include "platform/c_text.h"
#include "report/gather.h"
#include "smbios/smbios_reader.h"

namespace bw::report {

ReportFacts GatherReport(platform::Platform& platform, ProcessorQuestions& processor) {
    ReportFacts facts;
    const platform::TextEncoding texts = platform.system.TextsEncoding();
    facts.computer_name = {std::string(platform::UpToNul(platform.system.ComputerName())), texts};
    facts.form = GatherForm(platform.os);
    if (facts.form == ReportForm::Full) {
        // The table is read once; the facts keep copies of its texts, so it ends here.
        const smbios::TSmbiosReader table(platform.smbios);
        facts.computer = GatherComputer(table);
        facts.processor = GatherProcessor(table, processor);
        // Where the table describes no processor (the DMI identity files, a machine without
        // tables), what the kernel states stands in; the Windows platform states nothing.
        if (!facts.processor)
            if (const auto kernel = platform.topology.Topology()) facts.processor = GatherKernelProcessor(*kernel, processor);
        facts.memory = GatherMemory(table, platform.memory);
        facts.video = GatherVideo(platform.answers);
        facts.slots = GatherSlots(table);
        facts.disks = GatherDisks(platform);
        facts.battery = GatherBattery(table);
    } else {
        facts.processor_9x = GatherProcessor9x(processor);
    }
    facts.bios = GatherBios(platform, facts.form);
    const std::optional<CivilDate> install_date =
        facts.form == ReportForm::Full ? GatherInstallDate(platform.answers) : std::nullopt;
    facts.os = GatherOperatingSystem(platform.os, platform.registry, texts);
    facts.os.install_date = install_date;
    return facts;
}

ReportFacts GatherReport(platform::Platform& platform) {
    const cpu::TCpuFacade facade(platform.cpu);
    const auto processor = FacadeQuestions(facade);
    return GatherReport(platform, *processor);
}

}  // namespace bw::report
