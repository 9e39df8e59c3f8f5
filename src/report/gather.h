// Gathering: what the report states about a machine, read from its platform. One Gather per
// section, and GatherReport for the whole report in the order the run reads the machine.
#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/platform.h"
#include "report/facts.h"
#include "report/processor_questions.h"

namespace bw::smbios { class TSmbiosReader; }

namespace bw::report {

// The whole report. The processor questions go to `processor` (the run's processor facade, bound to
// this platform); the overload without one makes a facade of its own for the platform.
ReportFacts GatherReport(platform::Platform& platform, ProcessorQuestions& processor);
ReportFacts GatherReport(platform::Platform& platform);

// The slots one at a time in place of ReportFacts::slots, which then stays empty, so that a table of
// a million slots is never held whole. `begin` is called once, with the facts gathered ahead of the
// slots (the sections before them in the report), then `slot` for each.
struct SlotStream {
    std::function<void(const ReportFacts& before)> begin;
    std::function<void(const SlotFacts&)> slot;
};
ReportFacts GatherReport(platform::Platform& platform, const SlotStream& stream);

// What the operating system and the processor count whatever the form: logical processors, memory,
// the hypervisor.
MachineTotals GatherTotals(platform::Platform& platform);

// The form of the report, from the operating system's family (Linux takes the full form).
ReportForm GatherForm(platform::OsVersionSource& os);

// The sections of the full form, from the run's SMBIOS table.
ComputerFacts GatherComputer(const smbios::TSmbiosReader& table);
// Absent without a processor structure.
std::optional<ProcessorFacts> GatherProcessor(const smbios::TSmbiosReader& table, ProcessorQuestions& processor);
// The same section from what the kernel states where the table has no processor structure: what a
// processor structure of these figures would give, the core line always (no table version holds it
// back), the nominal clock or else the measured one (measured once), no serial.
ProcessorFacts GatherKernelProcessor(const platform::ProcessorTopology& kernel, ProcessorQuestions& processor);
MemoryFacts GatherMemory(const smbios::TSmbiosReader& table, platform::MemoryStatusSource& memory);
// Absent without a display adapter.
std::optional<VideoFacts> GatherVideo(platform::MachineAnswers& answers);
std::vector<SlotFacts> GatherSlots(const smbios::TSmbiosReader& table);
void GatherSlots(const smbios::TSmbiosReader& table, const std::function<void(const SlotFacts&)>& each);
// The disks as the platform answers them.
std::vector<DiskFacts> GatherDisks(platform::Platform& platform);
// One disk's facts from its answer.
DiskFacts GatherDisk(const platform::DiskAnswer& disk);
std::optional<BatteryFacts> GatherBattery(const smbios::TSmbiosReader& table);

// The Windows 9x processor listing; measures the clock exactly once.
Processor9xFacts GatherProcessor9x(ProcessorQuestions& processor);

// The BIOS in the form's way: the firmware identity (full), ROM (Windows 9x), none (other).
BiosFacts GatherBios(platform::Platform& platform, ReportForm form);
// The install date (full form).
std::optional<CivilDate> GatherInstallDate(platform::MachineAnswers& answers);
// The operating system's name and the Wine remark; the install date is left to GatherInstallDate.
OperatingSystemFacts GatherOperatingSystem(platform::OsVersionSource& os, platform::Registry& registry,
                                           platform::TextEncoding texts = platform::TextEncoding::CodePage);

}  // namespace bw::report
