#include "cpu/speed.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "cpu/facade.h"
#include "cpu/session.h"

namespace bw::cpu {
namespace {

// Far more tick reads than 5 ms take on any processor (about a million per millisecond at most).
constexpr std::uint64_t kSpinsBeforeCheck = 1U << 24;

std::uint32_t Truncate(double mhz) {
    // A negative or absurd figure (counters read on processors whose stamps disagree) is no speed.
    if (!std::isfinite(mhz) || mhz <= 0) return 0;
    if (mhz >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(mhz);
}

double MeasuredAheadOrNow(const TCpuFacade& cpu, std::uint8_t processor) {
    if (const auto ahead = TakeMeasuredClock(cpu, processor)) return *ahead;
    return StatedOrMeasuredMhz(cpu.Access());
}

double MhzOver(std::uint64_t ticks_before, std::uint64_t ticks_after, std::uint64_t counts_before, std::uint64_t counts_after,
               std::uint64_t frequency) {
    const auto ticks = static_cast<std::int64_t>(ticks_after - ticks_before);
    const auto counts = static_cast<std::int64_t>(counts_after - counts_before);
    if (frequency == 0 || counts == 0) return 0;
    const long double seconds = static_cast<long double>(counts) / static_cast<long double>(frequency);
    return static_cast<double>(static_cast<long double>(ticks) / seconds / 1000000.0L);
}

// The window by the performance counter itself, after a throw-away read of each clock: a new
// process's first reads come microseconds late, which would bias so short a window high. A
// processor just woken from idle is interrupted again as it settles, so the window waits for the
// next millisecond of the tick count.
double MeasureMhzOverWindow(platform::CpuAccess& access, std::uint64_t window_ns) {
    const std::uint32_t k0 = access.TickCount();
    for (std::uint64_t spins = 0; access.TickCount() == k0 && spins < kSpinsBeforeCheck; ++spins) {
    }
    const std::uint64_t f = access.PerformanceFrequency();
    if (f == 0) return 0;
    const auto window = static_cast<std::uint64_t>(static_cast<long double>(window_ns) * static_cast<long double>(f) / 1e9L);
    access.TimeStampCounter();
    access.PerformanceCounter();
    const std::uint64_t t0 = access.TimeStampCounter();
    const std::uint64_t c0 = access.PerformanceCounter();
    std::uint64_t c1 = c0;
    // A counter that stands still gives up after as many reads as a second could hold.
    for (std::uint64_t spins = 0; c1 - c0 < window && spins < kSpinsBeforeCheck; ++spins) c1 = access.PerformanceCounter();
    const std::uint64_t t1 = access.TimeStampCounter();
    return MhzOver(t0, t1, c0, access.PerformanceCounter(), f);
}

class TProcessorSpeedInformation final : public IProcessorSpeedInformation {
public:
    TProcessorSpeedInformation(const TCpuFacade& cpu, std::uint8_t processor)
        : cpu_(cpu), processor_(processor), raw_(Truncate(MeasuredAheadOrNow(cpu, processor))), speed_(NormaliseSpeed(raw_)) {}
    Ref<ICpuNumber> RawSpeed() const override { return MakeNumber(raw_); }
    Ref<ICpuNumber> Speed() const override { return MakeNumber(speed_); }
    std::string Rating() const override {
        const auto info = cpu_.Processors(processor_);
        if (info->Vendor()->Vendor() != vcAmd) return {};
        return RatingFor(speed_, vcAmd, info->Cache()->Level2()->Size()->Value());
    }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
    std::uint32_t raw_;
    std::uint32_t speed_;
};

}  // namespace

double MeasureMhz(platform::CpuAccess& access) {
    if (const auto window = access.ShortClockWindowNs()) return MeasureMhzOverWindow(access, *window);
    const std::uint64_t t0 = access.TimeStampCounter();
    const std::uint64_t c0 = access.PerformanceCounter();
    const std::uint32_t k0 = access.TickCount();
    // A tick count that never moves would spin for good: give up after a second by the
    // performance counter, or at once when that counter stands still too. The check is reached
    // only on such a clock, so a working one sees nothing but tick reads inside the interval.
    for (std::uint64_t spins = 0; static_cast<std::uint32_t>(access.TickCount() - k0) < 5; ++spins) {
        if (spins < kSpinsBeforeCheck || spins % kSpinsBeforeCheck != 0) continue;
        const std::uint64_t elapsed = access.PerformanceCounter() - c0;
        const std::uint64_t f0 = access.PerformanceFrequency();
        if (elapsed == 0 || (f0 != 0 && elapsed >= f0)) break;
    }
    const std::uint64_t t1 = access.TimeStampCounter();
    const std::uint64_t c1 = access.PerformanceCounter();
    return MhzOver(t0, t1, c0, c1, access.PerformanceFrequency());
}

double MeasureMhzTimeCritical(platform::CpuAccess& access) {
    double mhz = 0;
    access.RunTimeCritical([&] { mhz = MeasureMhz(access); });
    return mhz;
}

double StatedOrMeasuredMhz(platform::CpuAccess& access) {
    if (const auto stated = access.StatedClockMhz()) return *stated;
    return MeasureMhzTimeCritical(access);
}

namespace {

// Every leaf of the three ranges on the processor the caller runs on, or nothing when a range
// names a highest leaf beyond its own bound (the identification would ask leaves not read here).
std::optional<LeafAnswers> ReadLeavesHere(platform::CpuAccess& access) {
    LeafAnswers leaves;
    const struct {
        std::uint32_t base, last;
    } ranges[] = {{RangeBase(lrStandard), 0xFF}, {RangeBase(lrExtended), 0x800000FFU}, {RangeBase(lrTransmeta), 0x80860007U}};
    for (const auto& range : ranges) {
        const platform::CpuidRegisters base = access.Cpuid(range.base, 0);
        leaves[range.base] = base;
        if (base.eax > range.last) return std::nullopt;
        if (base.eax < range.base) continue;  // no such range: only its base leaf is asked
        for (std::uint32_t leaf = range.base + 1; leaf <= base.eax; ++leaf) leaves[leaf] = access.Cpuid(leaf, 0);
    }
    return leaves;
}

}  // namespace

void ReadProcessorsTogether(const TCpuFacade& cpu, std::span<const std::uint8_t> processors) {
    if (processors.size() < 2 || !cpu.Multiprocessor()) return;
    std::vector<std::uint8_t> pinned;
    std::vector<std::uint64_t> masks;
    for (const std::uint8_t p : processors) {
        if (p >= 32) continue;  // beyond what the pinning guard pins
        pinned.push_back(p);
        masks.push_back(std::uint64_t{1} << p);
    }
    platform::CpuAccess& access = cpu.Access();
    std::vector<double> mhz(masks.size(), 0);
    std::vector<std::optional<LeafAnswers>> leaves(masks.size());
    // A clock the system states is no processor's to measure.
    const bool measure = !access.StatedClockMhz();
    const std::vector<bool> ran = access.RunTimeCriticalOn(masks, [&](std::size_t i) {
        leaves[i] = ReadLeavesHere(access);
        if (measure) mhz[i] = MeasureMhz(access);
    });
    for (std::size_t i = 0; i < pinned.size() && i < ran.size(); ++i) {
        if (!ran[i]) continue;
        if (measure) KeepMeasuredClock(cpu, pinned[i], mhz[i]);
        if (leaves[i]) KeepReadAhead(cpu, pinned[i], std::move(*leaves[i]));
    }
}

std::uint32_t NormaliseSpeed(std::uint32_t v) {
    const std::uint32_t r = v % 100;
    const auto table = SnapTable();
    std::size_t i = 1;
    while (i + 1 < table.size() && !(r < table[i])) ++i;
    const std::uint32_t lower = table[i - 1], upper = table[i];
    // Ties go up; a speed at the very top of the range stays inside it.
    if (r - lower < upper - r || v > std::numeric_limits<std::uint32_t>::max() - (upper - r)) return v - (r - lower);
    return v + (upper - r);
}

std::string RatingFor(std::uint32_t speed, std::uint8_t vendor, std::uint32_t level2_bytes) {
    if (vendor != vcAmd) return {};
    std::span<const TMappingInfo> table;
    if (level2_bytes / 1024 == 256) table = RatingTable256();
    else if (level2_bytes / 1024 == 512) table = RatingTable512();
    else return {};
    for (const auto& row : table)
        if (row.MappedSpeed >= 0 && static_cast<std::uint32_t>(row.MappedSpeed) == speed) return std::string(row.RatingText);
    return {};
}

Ref<IProcessorSpeedInformation> MakeProcessorSpeed(const TCpuFacade& cpu, std::uint8_t processor) {
    return std::make_shared<TProcessorSpeedInformation>(cpu, processor);
}

}  // namespace bw::cpu
