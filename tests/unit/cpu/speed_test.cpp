/*
 * Checks how a processor's clock speed is measured, snapped to a usual figure and turned into a
 * rating. The first tests call the plain functions on numbers. The later ones drive a ScriptedCpu
 * whose simulated time moves 1000 ns with each clock read, so results and read orders repeat
 * exactly. Its logs (clock_reads, set_calls, reads, critical_runs) add up through a test, which
 * therefore clears them or counts on from earlier steps. Tests that change the number of
 * processors call Rebind() before they use the facade, because a facade takes the count when it is
 * made.
 */
#include "cpu/speed.h"

#include "platform/null_backends.h"
#include "scripted_cpu.h"

namespace bw::cpu {
namespace {

using namespace bw::testing;

TEST(SpeedNormalisation, SnapsToTheUsualPositions) {
    // Pairs of raw and expected speed. For example 2394 lies between the points 2390 and 2400 and
    // below their midpoint 2395, so it goes down, while 2395 itself goes up. Near zero the points
    // are 0 and 17 with the midpoint at 8.5, so 8 gives 0 and 9 gives 17.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {2394, 2390}, {2397, 2400}, {2395, 2400}, {1465, 1466}, {1466, 1466}, {1467, 1467},
        {1427, 1433}, {1425, 1420}, {1999, 2000}, {2400, 2400}, {2450, 2450}, {2449, 2450},
        {2434, 2433}, {50, 50}, {0, 0}, {8, 0}, {9, 17}, {18, 17}, {19, 20}, {95, 100},
        {0xFFFFFFFFU, 0xFFFFFFFFU - 5},  // would pass the top of the range: snaps down
    };
    for (const auto& [raw, normalised] : cases) EXPECT_EQ(NormaliseSpeed(raw), normalised) << raw;
}

// Each snap point within a hundred, with the raw speeds on either side that snap to it: below the
// midpoint to the lower point, from the midpoint (ties included) up to the upper one.
struct SnapPointCase {
    std::uint32_t normalised;
    // Lowest raw speed that reaches the point, the point itself and the highest one, in rising
    // order. A row with fewer distinct speeds is filled up with 0.
    std::array<std::uint32_t, 3> raw;  // 0: no such raw speed
};

// The points are unevenly spaced, so each gap has its own midpoint: 1067 and 1080 meet at 1073.5,
// which sends 1073 down and 1074 up. 1066 and 1067 are neighbours with nothing between them, so
// each has raw speeds on one side only.
const SnapPointCase kSnapPoints[] = {
    {.normalised = 1000, .raw = {995, 1000, 1008}},
    {.normalised = 1017, .raw = {1009, 1017, 1018}},
    {.normalised = 1020, .raw = {1019, 1020, 1026}},
    {.normalised = 1033, .raw = {1027, 1033, 1041}},
    {.normalised = 1050, .raw = {1042, 1050, 1054}},
    {.normalised = 1060, .raw = {1055, 1060, 1062}},
    {.normalised = 1066, .raw = {1063, 1066, 0}},
    {.normalised = 1067, .raw = {1067, 1073, 0}},
    {.normalised = 1080, .raw = {1074, 1080, 1081}},
    {.normalised = 1083, .raw = {1082, 1083, 1086}},
    {.normalised = 1090, .raw = {1087, 1090, 1094}},
    {.normalised = 1100, .raw = {1095, 1100, 0}},
};

TEST(SpeedNormalisation, EverySnapPointAndItsMidpoints) {
    for (const auto& c : kSnapPoints) {
        for (const std::uint32_t raw : c.raw) {
            // The filler has to be skipped: 0 normalises to 0 and would fail against the row's
            // point.
            if (raw == 0) continue;
            EXPECT_EQ(NormaliseSpeed(raw), c.normalised) << raw;
        }
    }
}

struct RatingCase {
    std::uint32_t speed;
    const char* rating;
};

// Level-2 cache of 256 KiB.
const RatingCase kRatings256[] = {
    {.speed = 950, .rating = "1100+"},  {.speed = 1000, .rating = "1200+"}, {.speed = 1100, .rating = "1300+"},
    {.speed = 1200, .rating = "1400+"}, {.speed = 1300, .rating = "1500+"}, {.speed = 1333, .rating = "1500+"},
    {.speed = 1400, .rating = "1600+"}, {.speed = 1467, .rating = "1700+"}, {.speed = 1500, .rating = "1800+"},
    {.speed = 1533, .rating = "1800+"}, {.speed = 1600, .rating = "1900+"}, {.speed = 1667, .rating = "2000+"},
    {.speed = 1733, .rating = "2100+"}, {.speed = 1800, .rating = "2200+"}, {.speed = 2000, .rating = "2400+"},
    {.speed = 2083, .rating = "2600+"}, {.speed = 2167, .rating = "2700+"}, {.speed = 2250, .rating = "2800+"},
};

// Level-2 cache of 512 KiB.
const RatingCase kRatings512[] = {
    {.speed = 1300, .rating = "1700+"}, {.speed = 1400, .rating = "1800+"}, {.speed = 1467, .rating = "1900+"},
    {.speed = 1533, .rating = "2000+"}, {.speed = 1600, .rating = "2100+"}, {.speed = 1667, .rating = "2200+"},
    {.speed = 1800, .rating = "2400+"}, {.speed = 1833, .rating = "2500+"}, {.speed = 1867, .rating = "2500+"},
    {.speed = 1917, .rating = "2600+"}, {.speed = 2000, .rating = "2600+"}, {.speed = 2083, .rating = "2800+"},
    {.speed = 2100, .rating = "3000+"}, {.speed = 2133, .rating = "2800+"}, {.speed = 2167, .rating = "3000+"},
    {.speed = 2200, .rating = "3200+"},
};

TEST(SpeedRating, EveryRowOfBothTables) {
    for (const auto& c : kRatings256) EXPECT_EQ(RatingFor(c.speed, vcAmd, 256 * 1024), c.rating) << c.speed;
    for (const auto& c : kRatings512) EXPECT_EQ(RatingFor(c.speed, vcAmd, 512 * 1024), c.rating) << c.speed;
    // The loops above would not notice a table row that has no case here; comparing the sizes
    // does.
    EXPECT_EQ(RatingTable256().size(), std::size(kRatings256));
    EXPECT_EQ(RatingTable512().size(), std::size(kRatings512));
}

TEST(SpeedRating, OnlyAnExactSpeedOfAnAmdWithATableSize) {
    // 263144 bytes divided by 1024 is 256.98, which counts as 256 KiB.
    EXPECT_EQ(RatingFor(1467, vcAmd, 262144 + 1000), "1700+");  // only the KiB count is compared
    EXPECT_EQ(RatingFor(1466, vcAmd, 256 * 1024), "");
    EXPECT_EQ(RatingFor(1467, vcAmd, 1024 * 1024), "");
    EXPECT_EQ(RatingFor(1467, vcIntel, 256 * 1024), "");
}

class SpeedTest : public CpuTest {};

TEST_F(SpeedTest, MeasurementAgainstTheScriptedClock) {
    // The fraction .97 shows that the raw speed is cut off, not rounded: 2394, which then snaps to
    // 2390.
    cpu.mhz = 2394.97;
    P0().Vendor("GenuineIntel", 1);
    const auto speed = Info()->Speed();
    EXPECT_EQ(speed->RawSpeed()->Value(), 2394U);
    EXPECT_EQ(speed->Speed()->Value(), 2390U);
    EXPECT_EQ(speed->Speed()->AsSpeed({}), "2.4 GHz");
    EXPECT_EQ(speed->Rating(), "");
    // All the questions above went to one speed object, which measured a single time for them.
    EXPECT_EQ(cpu.critical_runs, 1);
    EXPECT_GE(cpu.now_ns, 5'000'000U);  // spun at least 5 ms of ticks
    EXPECT_TRUE(cpu.set_calls.empty());  // the measurement is not pinned
}

TEST_F(SpeedTest, ClockReadsInTheMeasuredOrder) {
    cpu.mhz = 2000;
    MeasureMhz(cpu);
    // Runs of tick-count reads stand for the spin; nothing else is read inside the timed interval.
    std::string order;
    // Drops a tick-count read once two stand at the end, so a spin of any length shows as KK.
    for (const char c : cpu.clock_reads)
        if (!(c == 'K' && order.ends_with("KK"))) order += c;
    // Both ends read the time stamp first and the counter second, so the two differences span the
    // same simulated time and their ratio is exact.
    EXPECT_EQ(order, "TCKKTCF") << cpu.clock_reads.substr(0, 16);
}

TEST_F(SpeedTest, AShortWindowReadsEachClockOnceBeforeItStarts) {
    cpu.mhz = 2445.406;
    cpu.window_ns = 500'000;
    // Large enough to show: 5 µs inside a 500 µs window would shift the result by about 1%, some
    // 24 MHz, against a tolerance of 0.01.
    cpu.first_counter_late_ns = 5'000;
    const double mhz = MeasureMhz(cpu);
    EXPECT_NEAR(mhz, 2445.406, 0.01) << "the late first read is the throw-away one";
    EXPECT_GE(cpu.now_ns, 1'500'000U) << "from the next millisecond on, 0.5 ms";
    EXPECT_LT(cpu.now_ns, 1'600'000U);
    // The leading K reads are the wait for the tick count to change; what follows them is the
    // measurement proper.
    const std::string timed = cpu.clock_reads.substr(cpu.clock_reads.find_first_not_of('K'));
    EXPECT_EQ(timed.substr(0, 4), "FTCT");
    EXPECT_EQ(timed.find('K'), std::string::npos) << "timed by the counter alone";
    EXPECT_TRUE(timed.ends_with("CTC"));

    cpu.clock_reads.clear();
    cpu.frequency = 0;
    EXPECT_EQ(MeasureMhz(cpu), 0.0);
    platform::NullCpuAccess dead;  // a counter that stands still ends the window at its cap
    // Forwards the remaining calls to the inert access. The frequency must not be zero here, or
    // the result would be that of the case above and the standing counter would go untested.
    struct Stuck final : platform::ForwardingCpuAccess {
        using ForwardingCpuAccess::ForwardingCpuAccess;
        std::optional<std::uint64_t> ShortClockWindowNs() override { return 500'000; }
        std::uint64_t PerformanceFrequency() override { return 1'000'000'000; }
    } stuck(dead);
    EXPECT_EQ(MeasureMhz(stuck), 0.0);
}

TEST_F(SpeedTest, AStatedClockIsTakenAndNothingMeasured) {
    cpu.Machine(4);
    cpu.procs.resize(4);
    // Differs from the stated clock on purpose: a measured speed would read 1000 instead of 2596.
    cpu.mhz = 1000;
    cpu.stated_mhz = 2596.122;
    for (unsigned p = 0; p < 4; ++p) cpu.procs[p].Leaf(0, 1).Leaf(1, 0x100 + p);
    Rebind();
    const std::uint8_t processors[] = {0, 1, 2, 3};
    ReadProcessorsTogether(Facade(), processors);
    const auto speed = Info(2)->Speed();
    EXPECT_EQ(speed->RawSpeed()->Value(), 2596U);
    EXPECT_EQ(speed->Speed()->Value(), 2600U);
    EXPECT_EQ(Info(0)->Speed()->RawSpeed()->Value(), 2596U);
    EXPECT_EQ(cpu.clock_reads, "") << "no clock read, ahead or after";
    EXPECT_EQ(cpu.critical_runs, 4) << "the visits read the leaves only";
}

TEST_F(SpeedTest, StoppedCountersGiveZero) {
    cpu.mhz = 2000;
    cpu.frequency = 0;
    EXPECT_EQ(Info()->Speed()->RawSpeed()->Value(), 0U);
    cpu.frequency = 1'000'000'000;
    // Now the counter runs and the time stamp stands at 0, the reverse of the case before.
    cpu.mhz = 0;
    EXPECT_EQ(Info()->Speed()->Speed()->Value(), 0U);
}

TEST_F(SpeedTest, AStuckTickCountDoesNotHang) {
    cpu.mhz = 1000;
    // The tick count stays at 0 while the time stamp and the counter go on, so the spin needs
    // another way to end, and the ratio still comes out right.
    cpu.frozen_ticks = true;
    EXPECT_EQ(Info()->Speed()->RawSpeed()->Value(), 1000U);  // stopped by the counter's second
    platform::NullCpuAccess dead;                               // no clock moves at all
    EXPECT_EQ(MeasureMhz(dead), 0.0);
}

TEST_F(SpeedTest, ProcessorsReadTogetherHandOutTheirClocksAndLeavesOnce) {
    cpu.Machine(4);
    cpu.refused = 0b0100;
    cpu.mhz = 2000;
    cpu.procs.resize(4);
    for (unsigned p = 0; p < 4; ++p) cpu.procs[p].Leaf(0, 2).Leaf(1, 0x100 + p).Leaf(2, 0x200 + p).Extended(0x80000001U);
    Rebind();
    const std::uint8_t processors[] = {0, 1, 2, 3};
    ReadProcessorsTogether(Facade(), processors);
    // One confined visit per processor that could be confined, the mask restored after.
    EXPECT_EQ(cpu.critical_runs, 3);
    // The refused 0b0100 appears as well, since the script logs a mask before it decides on it.
    // The visits go straight from one processor to the next, with a single restore at the end.
    EXPECT_EQ(cpu.set_calls, (std::vector<std::uint64_t>{0b0001, 0b0010, 0b0100, 0b1000, 0b1111}));
    EXPECT_EQ(cpu.mask, 0b1111U);

    // Totals after the visits; if either grows below, something was read a second time.
    const std::size_t reads = cpu.clock_reads.size(), executions = cpu.reads.size();
    cpu.set_calls.clear();
    {
        const ProcessorSessionScope session(Facade(), 3);
        EXPECT_EQ(Info(3)->Speed()->RawSpeed()->Value(), 2000U);
        EXPECT_EQ(MakeCpuid(Facade(), 3, 2)->Eax()->Value(), 0x203U);
        EXPECT_EQ(MakeCpuid(Facade(), 3, 0x80000001U)->Available()->Value(), true);
        EXPECT_FALSE(session.Refused());
    }
    EXPECT_EQ(cpu.clock_reads.size(), reads) << "a clock measured ahead is not measured again";
    EXPECT_EQ(cpu.reads.size(), executions) << "leaves read ahead are not executed again";
    EXPECT_TRUE(cpu.set_calls.empty()) << "a session of leaves read ahead needs no pin";
    {
        // A repeated leaf is never read ahead: it takes the pin and runs on the processor.
        const ProcessorSessionScope session(Facade(), 1);
        // Leaves only this session's reads in the log for the loop below.
        cpu.reads.clear();
        EXPECT_EQ(MakeCpuid(Facade(), 1, 2, 2)->Eax()->Value(), 0x201U);
        EXPECT_EQ(cpu.set_calls, (std::vector<std::uint64_t>{0b0010}));
        for (const auto& [processor, leaf] : cpu.reads) EXPECT_EQ(processor, 1U) << leaf;
    }
    EXPECT_EQ(cpu.mask, 0b1111U);
    cpu.set_calls.clear();
    {
        const ProcessorSessionScope session(Facade(), 3);  // handed out once: this one pins and executes
        MakeCpuid(Facade(), 3, 1);
        EXPECT_EQ(cpu.set_calls.front(), 0b1000U);
    }
    // Making the speed object is enough to measure, without asking for a value: the runs go from 3
    // to 4.
    Info(2)->Speed();  // refused: its speed object measures as always
    EXPECT_EQ(cpu.critical_runs, 4);
    Info(0)->Speed();  // measured ahead
    // The figure was used up by the line before, so this object measures and the runs reach 5.
    Info(0)->Speed();  // and a figure serves one speed object only
    EXPECT_EQ(cpu.critical_runs, 5);

    // One processor, or one asked for, is left to the speed object.
    cpu.set_calls.clear();
    const std::uint8_t one[] = {1};
    ReadProcessorsTogether(Facade(), one);
    EXPECT_TRUE(cpu.set_calls.empty());
    EXPECT_EQ(cpu.critical_runs, 5);
}

// The bound is applied to each processor by itself: processor 0 exceeds it and is left out, while
// processor 1 is still read ahead.
TEST_F(SpeedTest, LeavesPastTheirRangesBoundAreNotReadAhead) {
    cpu.Machine(2);
    cpu.procs.resize(2);
    cpu.procs[0].Leaf(0, 0x100).Leaf(1, 0x100);  // a highest standard leaf past 0xFF
    cpu.procs[1].Leaf(0, 1).Leaf(1, 0x101);
    Rebind();
    const std::uint8_t processors[] = {0, 1};
    ReadProcessorsTogether(Facade(), processors);
    // Forgets the pins of the visits, so that the checks below see those of the sessions alone.
    cpu.set_calls.clear();
    { const ProcessorSessionScope session(Facade(), 1); MakeCpuid(Facade(), 1, 1); }
    EXPECT_TRUE(cpu.set_calls.empty());
    {
        const ProcessorSessionScope session(Facade(), 0);  // pins, as its leaves were not read ahead
        EXPECT_EQ(MakeCpuid(Facade(), 0, 1)->Eax()->Value(), 0x100U);
    }
    // One pin on processor 0 and the restore of both processors' mask; the session of processor 1
    // added nothing.
    EXPECT_EQ(cpu.set_calls, (std::vector<std::uint64_t>{0b01, 0b11}));
}

TEST_F(SpeedTest, AmdRatingUsesTheLevelTwoCache) {
    cpu.mhz = 1467.2;
    // The upper 16 bits of ECX in leaf 0x80000006 hold the level-2 size in KiB: 0x0100 is 256, and
    // 0x0200 further down is 512. The highest extended leaf must reach 0x80000006, or the leaf
    // would read as zero.
    P0().Vendor("AuthenticAMD", 1).Signature(0x00000681).Extended(0x80000006U).Leaf(0x80000006U, 0, 0, 0x01008140);
    EXPECT_EQ(Info()->Speed()->Rating(), "1700+");
    // Same clock, larger cache: 1467 is now looked up in the 512 KiB table. The new speed object
    // sees the changed leaf because no session is in force.
    P0().Leaf(0x80000006U, 0, 0, 0x02008140);
    EXPECT_EQ(Info()->Speed()->Rating(), "1900+");
}

}  // namespace
}  // namespace bw::cpu
