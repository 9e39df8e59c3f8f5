// The clock measurement ends even when the platform's clocks do not move.
#include <gtest/gtest.h>

#include "cpu/speed.h"
#include "platform/null_backends.h"

namespace bw::cpu {
namespace {

// The tick count stands still; the performance counter runs (one count per read) or stands still too.
class StalledTicks final : public platform::NullCpuAccess {
public:
    explicit StalledTicks(bool counter_runs) : counter_runs_(counter_runs) {}
    std::uint64_t TimeStampCounter() override { return stamps_ += 3; }
    std::uint64_t PerformanceCounter() override { return counter_runs_ ? ++counts_ : 0; }
    std::uint64_t PerformanceFrequency() override { return 1000; }
    std::uint32_t TickCount() override { return 0; }

private:
    bool counter_runs_;
    std::uint64_t stamps_ = 0, counts_ = 0;
};

TEST(ClockMeasurement, StalledTickCountEndsAfterASecondOfTheOtherCounter) {
    StalledTicks access(true);
    // The wait ends once 1000 counts (a second) have passed; 3 stamps went by in that second.
    EXPECT_NEAR(MeasureMhz(access), 3 / 1.001 / 1e6, 1e-9);
}

TEST(ClockMeasurement, BothClocksStalledReadsNoSpeed) {
    StalledTicks access(false);
    EXPECT_EQ(MeasureMhz(access), 0);
}

}  // namespace
}  // namespace bw::cpu
