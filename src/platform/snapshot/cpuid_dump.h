// CPUID register dumps as CPUID tools write them: one section per logical processor.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cpu_access.h"

namespace bw::snapshot {

struct CpuidDump {
    // Sections in file order; within one, the first line of a leaf counts.
    std::vector<std::map<std::uint32_t, platform::CpuidRegisters>> processors;
};

// Reads every dialect the recorder and the common tools write; lines of no known form are ignored.
CpuidDump ParseCpuidDump(std::string_view text);
// Whether any section holds a register line (section headings alone hold nothing).
bool HoldsRegisters(const CpuidDump& dump);
// "CPU #N" sections of "CPUID xxxxxxxx: EAX-EBX-ECX-EDX" lines.
std::string WriteCpuidDump(const CpuidDump& dump);

}  // namespace bw::snapshot
