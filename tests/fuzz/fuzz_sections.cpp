// Any bytes as the raw SMBIOS block: the hardware section composers in both languages must
// neither crash nor read outside the block, and what they compose holds no NUL byte.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/registry_answers.h"
#include "platform/null_backends.h"
#include "report/gather.h"
#include "report/render.h"
#include "report/vocabulary.h"
#include "smbios/smbios_reader.h"

// Feeds one input through gather-then-render for each hardware section, once per language, and
// traps if the combined text breaks the rule. Only the SMBIOS reader depends on the input; the
// other sources are null backends kept between calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bw;
    // Statics are initialised in order on the first call: registry and display must precede the
    // answers made from them, and the answers must precede p.
    static platform::NullSystemInfo system;
    static platform::NullDesktop desktop;
    static platform::NullSmbiosSource smbios_source;
    static platform::NullCpuAccess cpu;
    static platform::NullMemoryStatus memory;
    static platform::NullDisplay display;
    static platform::NullRegistry registry;
    static platform::NullRom rom;
    static platform::NullDisks disks;
    static platform::NullOsVersion os;
    static platform::NullProcessorTopology topology;
    static const auto answers = platform::MakeRegistryAnswers(registry, display);
    static platform::Platform p{system, desktop, smbios_source, cpu, memory, display, registry, rom, disks, os, topology,
                                *answers};

    // The span only borrows the fuzzer's bytes, which last for this call, so the reader cannot be
    // static like the backends.
    const smbios::TSmbiosReader reader{std::span<const std::uint8_t>(data, size)};
    for (bool russian : {false, true}) {
        const report::TextStyle style{.russian = russian};
        std::string out;
        report::RenderComputer(out, report::GatherComputer(reader), style);
        report::RenderMemory(out, report::GatherMemory(reader, p.memory), style);
        // Video comes from the answers, not the reader; an empty result appends nothing, as with
        // the battery below.
        if (const auto video = report::GatherVideo(p.answers)) report::RenderVideo(out, *video, style);
        report::RenderSlots(out, report::GatherSlots(reader), style);
        if (const auto battery = report::GatherBattery(reader)) report::RenderBattery(out, *battery, style);
        // All sections append to the same string, so one search covers them all.
        if (out.find('\0') != std::string::npos) __builtin_trap();
    }
    return 0;
}
