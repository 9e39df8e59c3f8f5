// A recording of a replayed machine replays the same: every golden machine and a sample of the
// corpus tables and dumps are read as snapshot S, their replay recorded and saved as T, and T gives
// the same report in both languages, the same --cpu listing and the same --smbios-list, byte for
// byte. A recorder that drops or pads anything the report or a listing reads fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cpu/facade.h"
#include "platform/snapshot/snapshot_io.h"
#include "record/record.h"
#include "report/listings.h"
#include "report/run_sequence.h"
#include "report/vocabulary.h"
#include "unit/support/golden_machines.h"
#include "unit/support/temp_folder.h"

namespace bw::snapshot {
namespace {

namespace fs = std::filesystem;

struct Outputs {
    std::string english, russian, cpu, smbios;
};

Outputs OutputsOf(const Machine& m) {
    Outputs out;
    {
        auto replay = MakeSnapshotPlatform(m);
        out.english = report::ComposeReport(replay->Get(), false);
    }
    {
        auto replay = MakeSnapshotPlatform(m);
        out.russian = report::ComposeReport(replay->Get(), true);
    }
    {
        auto replay = MakeSnapshotPlatform(m);
        out.cpu = report::CpuListing(replay->Get());
    }
    {
        auto replay = MakeSnapshotPlatform(m);
        out.smbios = report::SmbiosListing(replay->Get()).value_or("(no table)");
    }
    return out;
}

// S as read, then T: the replay of S recorded, saved and read again.
void ExpectSameReplay(const std::string& name, const fs::path& s_dir) {
    const Machine s = ReadSnapshot(s_dir.string());
    const testing::TempFolder folder("bw-replay-trip");
    const fs::path t_dir = folder.Path() / "t";
    {
        auto replay = MakeSnapshotPlatform(s);
        WriteSnapshot(record::RecordMachine(replay->Get()), t_dir.string());
    }
    const Machine t = ReadSnapshot(t_dir.string());
    const Outputs from_s = OutputsOf(s), from_t = OutputsOf(t);
    EXPECT_EQ(from_t.english, from_s.english) << name << ": the English report";
    EXPECT_EQ(from_t.russian, from_s.russian) << name << ": the Russian report";
    EXPECT_EQ(from_t.cpu, from_s.cpu) << name << ": the --cpu listing";
    EXPECT_EQ(from_t.smbios, from_s.smbios) << name << ": the --smbios-list listing";
}

TEST(ReplayRoundTrip, EveryGoldenMachine) {
    for (const std::string& name : testing::GoldenMachines()) {
        const testing::TempFolder folder("bw-replay-s");
        testing::AssembleGoldenSnapshot(name, folder.Path());
        ExpectSameReplay(name, folder.Path());
    }
}

// Every 25th table and every 10th dump of the corpus, each alone in a snapshot, and each dump
// beside the table of the desktop golden machine.
TEST(ReplayRoundTrip, ASampleOfTheCorpus) {
    const auto sample = [](const fs::path& dir, std::size_t every) {
        std::vector<fs::path> all;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_directory()) all.push_back(e.path());
        std::sort(all.begin(), all.end());
        std::vector<fs::path> picked;
        for (std::size_t i = 0; i < all.size(); i += every) picked.push_back(all[i]);
        return picked;
    };
    const fs::path corpus = testing::CorpusDir();
    bool any_table = false, any_dump = false;
    for (const fs::path& table : sample(corpus / "smbios", 25)) {
        const testing::TempFolder folder("bw-replay-s");
        fs::copy_file(table / "smbios.bin", folder.Path() / "smbios.bin");
        ExpectSameReplay(table.filename().string(), folder.Path());
        any_table = true;
    }
    for (const fs::path& dump : sample(corpus / "cpuid", 10)) {
        const testing::TempFolder folder("bw-replay-s");
        testing::AssembleGoldenSnapshot("desktop", folder.Path(),
                                        fs::relative(dump / "cpuid.txt", corpus).generic_string());
        ExpectSameReplay(dump.filename().string(), folder.Path());
        any_dump = true;
    }
    EXPECT_TRUE(any_table && any_dump) << "no corpus below " << corpus;
}

}  // namespace
}  // namespace bw::snapshot
