#include "cpu/speed.h"

#include "platform/null_backends.h"
#include "scripted_cpu.h"

namespace bw::cpu::testing {
namespace {

TEST(SpeedNormalisation, SnapsToTheUsualPositions) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {2394, 2390}, {2397, 2400}, {2395, 2400}, {1465, 1466}, {1466, 1466}, {1467, 1467},
        {1427, 1433}, {1425, 1420}, {1999, 2000}, {2400, 2400}, {2450, 2450}, {2449, 2450},
        {2434, 2433}, {50, 50}, {0, 0}, {8, 0}, {9, 17}, {18, 17}, {19, 20}, {95, 100},
        {0xFFFFFFFFU, 0xFFFFFFFFU - 5},  // would pass the top of the range: snaps down
    };
    for (const auto& [raw, normalised] : cases) EXPECT_EQ(NormaliseSpeed(raw), normalised) << raw;
}

TEST(SpeedRating, TablesByLevelTwoSize) {
    EXPECT_EQ(RatingFor(1467, vcAmd, 256 * 1024), "1700+");
    EXPECT_EQ(RatingFor(1467, vcAmd, 512 * 1024), "1900+");
    EXPECT_EQ(RatingFor(1467, vcAmd, 262144 + 1000), "1700+");  // only the KiB count is compared
    EXPECT_EQ(RatingFor(1466, vcAmd, 256 * 1024), "");
    EXPECT_EQ(RatingFor(1467, vcAmd, 1024 * 1024), "");
    EXPECT_EQ(RatingFor(1467, vcIntel, 256 * 1024), "");
    EXPECT_EQ(RatingFor(950, vcAmd, 256 * 1024), "1100+");
    EXPECT_EQ(RatingFor(2250, vcAmd, 256 * 1024), "2800+");
    EXPECT_EQ(RatingFor(2100, vcAmd, 512 * 1024), "3000+");
    EXPECT_EQ(RatingFor(2200, vcAmd, 512 * 1024), "3200+");
    EXPECT_EQ(RatingTable256().size(), 18U);
    EXPECT_EQ(RatingTable512().size(), 16U);
}

class SpeedTest : public CpuTest {};

TEST_F(SpeedTest, MeasurementAgainstTheScriptedClock) {
    cpu.mhz = 2394.97;
    P0().Vendor("GenuineIntel", 1);
    const auto speed = Info()->Speed();
    EXPECT_EQ(speed->RawSpeed()->Value(), 2394U);
    EXPECT_EQ(speed->Speed()->Value(), 2390U);
    EXPECT_EQ(speed->Speed()->AsSpeed(), "2.4 GHz");
    EXPECT_EQ(speed->Rating(), "");
    EXPECT_EQ(cpu.critical_runs, 1);
    EXPECT_GE(cpu.now_ns, 5'000'000U);  // spun at least 5 ms of ticks
    EXPECT_TRUE(cpu.set_calls.empty());  // the measurement is not pinned
}

TEST_F(SpeedTest, ClockReadsInTheMeasuredOrder) {
    cpu.mhz = 2000;
    MeasureMhz(cpu);
    // Runs of tick-count reads stand for the spin; nothing else is read inside the timed interval.
    std::string order;
    for (const char c : cpu.clock_reads)
        if (!(c == 'K' && order.ends_with("KK"))) order += c;
    EXPECT_EQ(order, "TCKKTCF") << cpu.clock_reads.substr(0, 16);
}

TEST_F(SpeedTest, StoppedCountersGiveZero) {
    cpu.mhz = 2000;
    cpu.frequency = 0;
    EXPECT_EQ(Info()->Speed()->RawSpeed()->Value(), 0U);
    cpu.frequency = 1'000'000'000;
    cpu.mhz = 0;
    EXPECT_EQ(Info()->Speed()->Speed()->Value(), 0U);
}

TEST_F(SpeedTest, AStuckTickCountDoesNotHang) {
    cpu.mhz = 1000;
    cpu.frozen_ticks = true;
    EXPECT_EQ(Info()->Speed()->RawSpeed()->Value(), 1000U);  // stopped by the counter's second
    platform::NullCpuAccess dead;                               // no clock moves at all
    EXPECT_EQ(MeasureMhz(dead), 0.0);
}

TEST_F(SpeedTest, AmdRatingUsesTheLevelTwoCache) {
    cpu.mhz = 1467.2;
    P0().Vendor("AuthenticAMD", 1).Signature(0x00000681).Extended(0x80000006U).Leaf(0x80000006U, 0, 0, 0x01008140);
    EXPECT_EQ(Info()->Speed()->Rating(), "1700+");
    P0().Leaf(0x80000006U, 0, 0, 0x02008140);
    EXPECT_EQ(Info()->Speed()->Rating(), "1900+");
}

}  // namespace
}  // namespace bw::cpu::testing
