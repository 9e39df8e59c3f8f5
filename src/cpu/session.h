// State of a processor facade that outlives single questions: the run of questions the listing
// asks about one processor while it stays pinned to it, and the leaves and clocks it read ahead for
// all processors at once. It lives and ends with its facade.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/cpu_access.h"

namespace bw::cpu {

class TCpuFacade;

using LeafAnswers = std::map<std::uint32_t, platform::CpuidRegisters>;

struct ProcessorSession {
    std::uint8_t processor = 0;
    // Each leaf's answer on this processor, executed once while the session holds the pin, or read
    // ahead on a thread confined to it.
    LeafAnswers answers;
    // A session of answers read ahead holds no pin; a leaf they lack takes it first.
    std::function<void()> pin_on_miss;
};

struct FacadeState {
    ProcessorSession* session = nullptr;  // the session in force, or null
    std::map<std::uint8_t, double> measured_clocks;
    std::map<std::uint8_t, LeafAnswers> read_ahead;
};

// CPUID (subleaf 0) on the processor the caller runs on; within a session each leaf executes once.
platform::CpuidRegisters ExecuteCpuid(const TCpuFacade& cpu, std::uint32_t leaf);
// Takes the pin of a session of answers read ahead, before CPUID executes outside them.
void TakeSessionPin(const TCpuFacade& cpu);

// Leaves read ahead on a processor, and a clock measured ahead, each handed out once.
void KeepReadAhead(const TCpuFacade& cpu, std::uint8_t processor, LeafAnswers answers);
std::optional<LeafAnswers> TakeReadAhead(const TCpuFacade& cpu, std::uint8_t processor);
void KeepMeasuredClock(const TCpuFacade& cpu, std::uint8_t processor, double mhz);
std::optional<double> TakeMeasuredClock(const TCpuFacade& cpu, std::uint8_t processor);

}  // namespace bw::cpu
