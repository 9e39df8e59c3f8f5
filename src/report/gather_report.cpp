// The whole report's facts, read from the machine in the order the run has always read it.
#include <memory>

#include "cpu/facade.h"
#include "cpu/hypervisor.h"
#include "platform/c_text.h"
#include "report/gather.h"
#include "smbios/smbios_reader.h"

namespace bw::report {

MachineTotals GatherTotals(platform::Platform& platform) {
    return {.logical_processors = platform.cpu.ProcessorCount(),
            .memory_bytes = platform.memory.Query().total_physical,
            .hypervisor = cpu::DetectHypervisor(platform.cpu)};
}

namespace {

// The whole report, its slots collected or handed to a stream.
ReportFacts Gather(platform::Platform& platform, ProcessorQuestions& processor, const SlotStream* stream) {
    ReportFacts facts;
    const platform::TextEncoding texts = platform.system.TextsEncoding();
    facts.computer_name = {std::string(platform::UpToNul(platform.system.ComputerName())), texts};
    facts.form = GatherForm(platform.os);
    facts.totals = GatherTotals(platform);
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
        if (stream) {
            stream->begin(facts);
            GatherSlots(table, stream->slot);
        } else {
            facts.slots = GatherSlots(table);
        }
        facts.disks = GatherDisks(platform);
        facts.battery = GatherBattery(table);
    } else {
        facts.processor_9x = GatherProcessor9x(processor);
        if (stream) stream->begin(facts);
    }
    facts.bios = GatherBios(platform, facts.form);
    const std::optional<CivilDate> install_date =
        facts.form == ReportForm::Full ? GatherInstallDate(platform.answers) : std::nullopt;
    facts.os = GatherOperatingSystem(platform.os, platform.registry, texts);
    facts.os.install_date = install_date;
    return facts;
}

ReportFacts GatherWithFacade(platform::Platform& platform, const SlotStream* stream) {
    const cpu::TCpuFacade facade(platform.cpu);
    const auto processor = FacadeQuestions(facade);
    return Gather(platform, *processor, stream);
}

}  // namespace

ReportFacts GatherReport(platform::Platform& platform, ProcessorQuestions& processor) {
    return Gather(platform, processor, nullptr);
}

ReportFacts GatherReport(platform::Platform& platform) { return GatherWithFacade(platform, nullptr); }

ReportFacts GatherReport(platform::Platform& platform, const SlotStream& stream) {
    return GatherWithFacade(platform, &stream);
}

}  // namespace bw::report
