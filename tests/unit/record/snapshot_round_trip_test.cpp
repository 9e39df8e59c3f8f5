// Record a machine, write it, read it back and compose: the report is the same, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "platform/snapshot/snapshot_io.h"
#include "record/record.h"
#include "report/run_sequence.h"
#include "report/vocabulary.h"
#include "unit/report/fake_platform.h"
#include "unit/support/temp_folder.h"

namespace bw::snapshot {
namespace {

TEST(SnapshotRoundTrip, ReplayComposesTheRecordedReport) {
    for (const bool russian : {false, true}) {
        testing::FakeMachine live_machine;
        live_machine.computer_name = "WORKSTATION\xC9";  // a byte above ASCII survives the trip
        live_machine.lcid = 0x419;
        // No table: the processor section comes from the kernel's figures, recorded with the rest.
        live_machine.topology = platform::ProcessorTopology{.packages = 2, .cores = 4, .threads = 8, .l1_kb = 256,
                                                            .l2_kb = 2048, .l3_kb = 8192, .base_mhz = 2900};
        testing::DesktopLog log;
        auto live = testing::MakeFakePlatform(live_machine, log);

        const testing::TempFolder folder("bw-round-trip");
        const std::filesystem::path dir = folder.Path() / "snapshot";
        WriteSnapshot(record::RecordMachine(live->Get()), dir.string());
        const Machine replayed = ReadSnapshot(dir.string());
        auto replay = MakeSnapshotPlatform(replayed);

        EXPECT_EQ(replay->Get().system.UserDefaultLcid(), 0x419u);
        EXPECT_NE(report::ComposeReport(replay->Get(), false).find("2 x "), std::string::npos);
        EXPECT_EQ(report::ComposeReport(replay->Get(), russian), report::ComposeReport(live->Get(), russian));
        // Writing what was read gives the same files again.
        EXPECT_EQ(MachineJsonText(replayed.json), MachineJsonText(record::RecordMachine(live->Get()).json));
    }
}

// A server of more logical processors than an affinity mask has bits: the count survives a save
// of its replay.
TEST(SnapshotRoundTrip, MachinesOfManyProcessorsSaveAgain) {
    Machine server;
    for (int p = 0; p < 65; ++p)
        server.cpuid_txt = server.cpuid_txt.value_or("") + "CPU #" + std::to_string(p) +
                           "\nCPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n";
    server.json.processors = ProcessorsRecord{128, 2400};
    for (const bool with_count : {true, false}) {
        if (!with_count) server.json.processors.reset();  // the count is then the dump's 65 sections
        auto replay = MakeSnapshotPlatform(server);
        const Machine again = record::RecordMachine(replay->Get());
        ASSERT_TRUE(again.json.processors);
        EXPECT_EQ(again.json.processors->count, with_count ? 128u : 65u);
        EXPECT_NO_THROW(ParseMachineJson(MachineJsonText(again.json), "machine.json"));
    }
}

// machine.json cannot hold such a clock; a machine made otherwise still gets a counter that wraps
// as a real one does instead of a conversion out of range (the float-cast-overflow check sees it).
TEST(SnapshotRoundTrip, AnyClockFigureGivesACounterInRange) {
    for (const double mhz : {1e300, std::numeric_limits<double>::infinity()}) {
        Machine m;
        m.json.processors = ProcessorsRecord{1, mhz};
        auto replay = MakeSnapshotPlatform(m);
        replay->Get().cpu.TimeStampCounter();
        EXPECT_NO_THROW(record::RecordMachine(replay->Get()));
    }
}

}  // namespace
}  // namespace bw::snapshot
