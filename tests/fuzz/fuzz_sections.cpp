// Any bytes as the raw SMBIOS block: the hardware section composers in both languages must
// neither crash nor read outside the block, and what they compose holds no NUL byte.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/null_backends.h"
#include "report/sections.h"
#include "report/vocabulary.h"
#include "smbios/smbios_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bw;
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
    static platform::Platform p{system, desktop, smbios_source, cpu, memory, display, registry, rom, disks, os, topology};

    const smbios::TSmbiosReader reader{std::span<const std::uint8_t>(data, size)};
    for (bool russian : {false, true}) {
        report::SetUseRussian(russian);
        std::string out;
        report::ReportContext ctx{p, out, const_cast<smbios::TSmbiosReader*>(&reader), {}};
        report::ComposeComputerAndBoard(ctx);
        report::ComposeMemorySection(ctx);
        report::ComposeVideoAndSlots(ctx);
        report::ComposeBatterySection(ctx);
        if (out.find('\0') != std::string::npos) __builtin_trap();
    }
    report::SetUseRussian(false);
    return 0;
}
