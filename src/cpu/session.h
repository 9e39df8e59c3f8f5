// State of the bound processor identification that outlives single questions: the run of
// questions the listing asks about one processor while it stays pinned to it, and the clocks it
// measured ahead for all processors at once. Rebinding the facade drops both.
#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include "platform/cpu_access.h"

namespace bw::cpu {

struct ProcessorSession {
    std::uint8_t processor = 0;
    // Each leaf's answer on this processor, executed once while the session holds the pin.
    std::map<std::uint32_t, platform::CpuidRegisters> answers;
};

// The session in force, or null.
ProcessorSession* ActiveSession();
void SetActiveSession(ProcessorSession* session);

// CPUID (subleaf 0) on the processor the caller runs on; within a session each leaf executes once.
platform::CpuidRegisters ExecuteCpuid(std::uint32_t leaf);

// A clock measured ahead for a processor, handed out once.
void KeepMeasuredClock(std::uint8_t processor, double mhz);
std::optional<double> TakeMeasuredClock(std::uint8_t processor);

}  // namespace bw::cpu
