// A scripted processor for the processor identification tests: per-processor leaves, an
// affinity mask that decides which processor answers, a log of every pinning, and a clock.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/facade.h"
#include "cpu/values.h"
#include "platform/cpu_access.h"

namespace bw::testing {

using platform::CpuidRegisters;
using namespace bw::cpu;  // the scripted processor answers the processor identification's questions

inline std::uint32_t Chars(std::string_view four) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4 && i < four.size(); ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(four[i])) << (8 * i);
    return v;
}

// The leaves of one logical processor.
struct Proc {
    std::map<std::uint32_t, CpuidRegisters> leaves;

    // Leaf 0 with the identification text (12 characters in EBX, EDX, ECX).
    Proc& Vendor(std::string_view id, std::uint32_t highest = 1) {
        leaves[0] = {highest, Chars(id.substr(0, 4)), Chars(id.substr(8, 4)), Chars(id.substr(4, 4))};
        return *this;
    }
    Proc& Leaf(std::uint32_t leaf, std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0, std::uint32_t d = 0) {
        leaves[leaf] = {a, b, c, d};
        return *this;
    }
    Proc& Signature(std::uint32_t eax, std::uint32_t ebx = 0, std::uint32_t ecx = 0, std::uint32_t edx = 0) {
        return Leaf(1, eax, ebx, ecx, edx);
    }
    Proc& Extended(std::uint32_t highest) { return Leaf(0x80000000U, highest); }
    // The 48-character brand text in leaves 0x80000002-0x80000004 (padded with NULs).
    Proc& Brand(std::string_view text) {
        std::string padded(text);
        padded.resize(48, '\0');
        for (std::uint32_t i = 0; i < 3; ++i) {
            const std::string_view part = std::string_view(padded).substr(i * 16, 16);
            leaves[0x80000002U + i] = {Chars(part.substr(0, 4)), Chars(part.substr(4, 4)), Chars(part.substr(8, 4)),
                                       Chars(part.substr(12, 4))};
        }
        return *this;
    }
};

class ScriptedCpu : public platform::CpuAccess {
public:
    std::vector<Proc> procs{Proc{}};
    unsigned count = 1;
    std::optional<std::uint64_t> mask = 1;
    bool can_set = true;
    // Processors the system refuses to run on: a mask of none but these is refused, the mask stays.
    std::uint64_t refused = 0;
    // Overrides a leaf's answer on its n-th execution (n from 1), e.g. to tell repeats apart.
    std::function<std::optional<CpuidRegisters>(std::uint32_t leaf, int nth)> vary;

    std::vector<std::uint64_t> set_calls;
    int yields = 0;
    std::map<std::uint32_t, int> executions;
    std::vector<std::pair<unsigned, std::uint32_t>> reads;  // (answering processor, leaf)

    // Clock: simulated nanoseconds, advanced on every clock read.
    double mhz = 0;
    std::uint64_t frequency = 1'000'000'000;
    std::uint64_t now_ns = 0;
    // Every clock read in order: T time stamp, C performance counter, F its frequency, K tick count.
    std::string clock_reads;
    // As a new process's first counter read comes late (its page faulted in): simulated time that
    // passes before the first performance-counter read answers.
    std::uint64_t first_counter_late_ns = 0;
    std::optional<double> stated_mhz;
    bool confines_threads = false;
    std::optional<std::uint64_t> window_ns;

    void Machine(unsigned n) {
        count = n;
        mask = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    }

    CpuidRegisters Cpuid(std::uint32_t leaf, std::uint32_t) override {
        const unsigned current = Current();
        reads.emplace_back(current, leaf);
        const int nth = ++executions[leaf];
        if (vary)
            if (auto r = vary(leaf, nth)) return *r;
        const Proc& p = current < procs.size() ? procs[current] : procs[0];
        const auto it = p.leaves.find(leaf);
        return it == p.leaves.end() ? CpuidRegisters{} : it->second;
    }
    unsigned ProcessorCount() override { return count; }
    std::optional<std::uint64_t> Affinity() override { return mask; }
    bool CanSetAffinity() override { return can_set; }
    bool SetAffinity(std::uint64_t m) override {
        set_calls.push_back(m);
        if ((m & ~refused) == 0) return false;
        mask = m;
        return true;
    }
    void YieldSlice() override { ++yields; }
    std::uint64_t TimeStampCounter() override {
        clock_reads += 'T';
        return static_cast<std::uint64_t>(static_cast<double>(Tick()) * mhz / 1000.0);
    }
    std::optional<double> StatedClockMhz() override { return stated_mhz; }
    bool ConfinesThreads() override { return confines_threads; }
    std::optional<std::uint64_t> ShortClockWindowNs() override { return window_ns; }
    std::uint64_t PerformanceCounter() override {
        if (clock_reads.find('C') == std::string::npos) now_ns += first_counter_late_ns;
        clock_reads += 'C';
        return frequency == 0 ? 0 : Tick() * frequency / 1'000'000'000;
    }
    std::uint64_t PerformanceFrequency() override {
        clock_reads += 'F';
        return frequency;
    }
    std::uint32_t TickCount() override {
        clock_reads += 'K';
        const std::uint64_t t = Tick();
        return frozen_ticks ? 0 : static_cast<std::uint32_t>(t / 1'000'000);
    }
    bool frozen_ticks = false;
    void RunTimeCritical(const std::function<void()>& work) override {
        ++critical_runs;
        work();
    }
    int critical_runs = 0;

private:
    unsigned Current() const {
        if (!mask || *mask == 0) return 0;
        unsigned i = 0;
        while (((*mask >> i) & 1U) == 0) ++i;
        return i;
    }
    std::uint64_t Tick() { return now_ns += 1000; }
};

// A processor facade over a scripted processor, for one test.
class CpuTest : public ::testing::Test {
protected:
    ScriptedCpu cpu;
    void SetUp() override { Rebind(); }
    Proc& P0() { return cpu.procs[0]; }
    // A new facade, which reads the processor count again; the earlier ones stay for the answers
    // they handed out.
    void Rebind() { facades_.push_back(std::make_unique<TCpuFacade>(cpu)); }
    const TCpuFacade& Facade() const { return *facades_.back(); }
    Ref<IProcessorInformation> Info(std::uint8_t p = 0) const { return Facade().Processors(p); }

private:
    std::vector<std::unique_ptr<TCpuFacade>> facades_;
};

}  // namespace bw::testing
