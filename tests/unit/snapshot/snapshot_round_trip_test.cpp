// Record a machine, write it, read it back and compose: the report is the same, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "../report/fake_platform.h"
#include "platform/snapshot/snapshot_io.h"
#include "report/run_sequence.h"
#include "report/vocabulary.h"

namespace bw::snapshot {
namespace {

TEST(SnapshotRoundTrip, ReplayComposesTheRecordedReport) {
    for (const bool russian : {false, true}) {
        test::FakeMachine live_machine;
        live_machine.computer_name = "WORKSTATION\xC9";  // a byte above ASCII survives the trip
        live_machine.lcid = 0x419;
        test::DesktopLog log;
        auto live = test::MakeFakePlatform(live_machine, log);

        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / std::string("bw_round_trip_").append(std::to_string(russian));
        std::filesystem::remove_all(dir);
        WriteSnapshot(RecordMachine(live->Get()), dir.string());
        const Machine replayed = ReadSnapshot(dir.string());
        auto replay = MakeSnapshotPlatform(replayed);

        EXPECT_EQ(replay->Get().system.UserDefaultLcid(), 0x419u);
        EXPECT_EQ(report::ComposeReport(replay->Get(), russian), report::ComposeReport(live->Get(), russian));
        // Writing what was read gives the same files again.
        EXPECT_EQ(MachineJsonText(replayed.json), MachineJsonText(RecordMachine(live->Get()).json));
        std::filesystem::remove_all(dir);
    }
    report::SetUseRussian(false);
}

}  // namespace
}  // namespace bw::snapshot
