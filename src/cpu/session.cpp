/*
 * Keeps what a facade remembers between questions. Within a session, a CPUID question looks among
 * the stored answers first and on a miss takes any pin still owed, executes the leaf and stores
 * it; without a session it executes every time. Leaves and clocks read ahead are kept per
 * processor, a later one replacing an earlier one, until they are taken.
 */
#include "cpu/session.h"

#include <utility>

#include "cpu/facade.h"

namespace bw::cpu {
namespace {

// Moves the value out before erasing its entry, so a second call for the same processor finds
// nothing.
template <class Value>
std::optional<Value> Take(std::map<std::uint8_t, Value>& kept, std::uint8_t processor) {
    const auto found = kept.find(processor);
    if (found == kept.end()) return std::nullopt;
    Value value = std::move(found->second);
    kept.erase(found);
    return value;
}

}  // namespace

platform::CpuidRegisters ExecuteCpuid(const TCpuFacade& cpu, std::uint32_t leaf) {
    ProcessorSession* session = cpu.State().session;
    if (!session) return cpu.Access().Cpuid(leaf, 0);
    const auto known = session->answers.find(leaf);
    if (known != session->answers.end()) return known->second;
    // Must come before the execution below, or the answer could come from another processor.
    TakeSessionPin(cpu);
    return session->answers.emplace(leaf, cpu.Access().Cpuid(leaf, 0)).first->second;
}

void TakeSessionPin(const TCpuFacade& cpu) {
    ProcessorSession* session = cpu.State().session;
    // The callback is cleared before it runs, so it runs once even if it asks for CPUID itself.
    if (session && session->pin_on_miss) std::exchange(session->pin_on_miss, nullptr)();
}

void KeepReadAhead(const TCpuFacade& cpu, std::uint8_t processor, LeafAnswers answers) {
    cpu.State().read_ahead[processor] = std::move(answers);
}

std::optional<LeafAnswers> TakeReadAhead(const TCpuFacade& cpu, std::uint8_t processor) {
    return Take(cpu.State().read_ahead, processor);
}

void KeepMeasuredClock(const TCpuFacade& cpu, std::uint8_t processor, double mhz) {
    cpu.State().measured_clocks[processor] = mhz;
}

std::optional<double> TakeMeasuredClock(const TCpuFacade& cpu, std::uint8_t processor) {
    return Take(cpu.State().measured_clocks, processor);
}

}  // namespace bw::cpu
