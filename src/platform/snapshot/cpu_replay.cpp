// A recorded processor: CPUID from cpuid.txt, the count from machine.json, and a simulated clock
// running at processors.clock_mhz that the unchanged measurement code reads.
#include <algorithm>
#include <cmath>

#include "platform/snapshot/cpuid_dump.h"
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
namespace {

using platform::CpuidRegisters;

constexpr std::uint64_t kCounterHz = 10'000'000;  // the simulated performance counter
constexpr std::uint64_t kStepNs = 10'000;         // simulated time that passes per clock read

class CpuReplay final : public platform::CpuAccess {
public:
    explicit CpuReplay(const Machine& m) {
        if (m.cpuid) {
            dump_ = &*m.cpuid;
        } else {
            if (m.cpuid_txt) own_ = ParseCpuidDump(*m.cpuid_txt, ReachOf(m.json));
            dump_ = &own_;
        }
        const std::size_t counted = std::max(dump_->sections, dump_->processors.size());
        const unsigned sections = static_cast<unsigned>(std::min<std::size_t>(counted, 0xFFFFFFFFU));
        count_ = m.json.processors ? m.json.processors->count : std::max(sections, 1U);
        if (count_ == 0) count_ = 1;
        mhz_ = m.json.processors ? m.json.processors->clock_mhz : 0;
        if (!(mhz_ > 0) || !std::isfinite(mhz_)) mhz_ = 0;
        mask_ = count_ >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count_) - 1;
        all_ = mask_;
    }
    CpuidRegisters Cpuid(std::uint32_t leaf, std::uint32_t) override {
        if (dump_->processors.empty()) return {};
        // The processor the "scheduler" runs us on: the lowest one the mask allows.
        std::size_t current = 0;
        while (current < 64 && ((mask_ >> current) & 1U) == 0) ++current;
        const auto& section = current < dump_->processors.size() ? dump_->processors[current] : dump_->processors[0];
        const auto found = section.find(leaf);
        return found == section.end() ? CpuidRegisters{} : found->second;
    }
    unsigned ProcessorCount() override { return count_; }
    std::optional<std::uint64_t> Affinity() override { return mask_; }
    bool CanSetAffinity() override { return true; }
    bool SetAffinity(std::uint64_t mask) override {
        if ((mask & all_) == 0) return false;  // as the system refuses a mask of no processor
        mask_ = mask & all_;
        return true;
    }
    void YieldSlice() override {}
    std::uint64_t TimeStampCounter() override {
        // A counter wraps at 64 bits; whatever clock a machine holds, the conversion stays in range.
        const long double ticks = static_cast<long double>(Advance()) * mhz_ / 1000.0L;
        return static_cast<std::uint64_t>(std::fmod(ticks, 18446744073709551616.0L));
    }
    std::uint64_t PerformanceCounter() override { return Advance() / (1'000'000'000 / kCounterHz); }
    std::uint64_t PerformanceFrequency() override { return kCounterHz; }
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(Advance() / 1'000'000); }
    void RunTimeCritical(const std::function<void()>& work) override { work(); }

private:
    std::uint64_t Advance() { return now_ns_ += kStepNs; }

    const CpuidDump* dump_ = nullptr;
    CpuidDump own_;
    unsigned count_ = 1;
    long double mhz_ = 0;
    std::uint64_t mask_ = 1, all_ = 1;
    std::uint64_t now_ns_ = 0;
};

}  // namespace

DumpReach ReachOf(const MachineJson& json) {
    // With the count recorded, the sections past it never answer and need no counting.
    if (json.processors)
        return {std::min<std::size_t>(std::max(json.processors->count, 1U), kReachableSections), false};
    return {kReachableSections, true};
}

std::unique_ptr<platform::CpuAccess> MakeCpuReplay(const Machine& m) { return std::make_unique<CpuReplay>(m); }

}  // namespace bw::snapshot
