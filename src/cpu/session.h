// State of the bound processor identification that outlives single questions: the run of
// questions the listing asks about one processor while it stays pinned to it, and the leaves and
// clocks it read ahead for all processors at once. Rebinding the facade drops all of it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/cpu_access.h"

namespace bw::cpu {

using LeafAnswers = std::map<std::uint32_t, platform::CpuidRegisters>;

struct ProcessorSession {
    std::uint8_t processor = 0;
    // Each leaf's answer on this processor, executed once while the session holds the pin, or read
    // ahead on a thread confined to it.
    LeafAnswers answers;
    // A session of answers read ahead holds no pin; a leaf they lack takes it first.
    std::function<void()> pin_on_miss;
};

// The session in force, or null.
ProcessorSession* ActiveSession();
void SetActiveSession(ProcessorSession* session);

// CPUID (subleaf 0) on the processor the caller runs on; within a session each leaf executes once.
platform::CpuidRegisters ExecuteCpuid(std::uint32_t leaf);
// Takes the pin of a session of answers read ahead, before CPUID executes outside them.
void TakeSessionPin();

// Leaves read ahead on a processor, handed to its next session once.
void KeepReadAhead(std::uint8_t processor, LeafAnswers answers);
std::optional<LeafAnswers> TakeReadAhead(std::uint8_t processor);

// A clock measured ahead for a processor, handed out once.
void KeepMeasuredClock(std::uint8_t processor, double mhz);
std::optional<double> TakeMeasuredClock(std::uint8_t processor);

}  // namespace bw::cpu
