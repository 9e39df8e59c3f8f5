// CPUID register dumps as CPUID tools write them: one section per logical processor.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cpu_access.h"

namespace bw::snapshot {

struct CpuidDump {
    // Sections in file order; within one, the first line of a leaf counts.
    std::vector<std::map<std::uint32_t, platform::CpuidRegisters>> processors;
    // What a parse that stopped early saw of the rest: every section the text holds, read or not,
    // and whether a register line stands anywhere in it.
    std::size_t sections = 0;
    bool registers = false;
};

// The replay reaches a section through a 64-bit processor mask: sections from 64 up never answer.
constexpr std::size_t kReachableSections = 64;

// How far a parse reads: the sections kept (at least one), and whether the ones after them are
// still counted.
struct DumpReach {
    std::size_t sections = std::numeric_limits<std::size_t>::max();
    bool count_the_rest = true;
};

// Reads every dialect the recorder and the common tools write; lines of no known form are ignored.
// Sections past the reach are not read; the scan goes on past them only as long as it must to
// count them (when asked) or to find the first register line.
CpuidDump ParseCpuidDump(std::string_view text, DumpReach reach = {});
// Whether any section holds a register line (section headings alone hold nothing), read or not.
bool HoldsRegisters(const CpuidDump& dump);
// "CPU #N" sections of "CPUID xxxxxxxx: EAX-EBX-ECX-EDX" lines.
std::string WriteCpuidDump(const CpuidDump& dump);

}  // namespace bw::snapshot
