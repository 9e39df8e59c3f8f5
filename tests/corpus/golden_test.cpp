// Golden reports: each machine of tests/data/golden is assembled into a snapshot (its machine.json
// and the corpus table and dump its source.txt names), composed in both languages and compared
// byte for byte with report-en.txt and report-ru.txt (Windows-1251, CR LF).
// BW_UPDATE_GOLDEN=1 rewrites the expected files instead; read every changed line before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/facade.h"
#include "platform/snapshot/snapshot_io.h"
#include "report/gather.h"
#include "report/render.h"
#include "report/render_json.h"
#include "report/run_sequence.h"
#include "report/vocabulary.h"
#include "unit/support/golden_machines.h"
#include "unit/support/temp_folder.h"

namespace bw::report {
namespace {

namespace fs = std::filesystem;

using testing::GoldenMachines;
const fs::path kGoldenDir = testing::GoldenDir();

std::string ReadBytes(const fs::path& file) { return testing::ReadFileBytes(file); }

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A snapshot directory of its own, removed again when the test ends.
// A CPUID dump of the corpus may stand in for the one source.txt names.
class AssembledSnapshot {
public:
    explicit AssembledSnapshot(const std::string& name, const std::string& cpuid_instead = {}) : folder_("bw-golden-" + name) {
        for (const std::string& file : testing::AssembleGoldenSnapshot(name, folder_.Path(), cpuid_instead))
            ADD_FAILURE() << name << "/source.txt: unknown snapshot file \"" << file << "\"";
    }
    const fs::path& Dir() const { return folder_.Path(); }

private:
    testing::TempFolder folder_;
};

class GoldenReport : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenReport, BothLanguagesMatchTheKeptBytes) {
    const std::string& name = GetParam();
    AssembledSnapshot assembled(name);
    const snapshot::Machine machine = snapshot::ReadSnapshot(assembled.Dir().string());
    const auto holder = snapshot::MakeSnapshotPlatform(machine);
    const char* update_setting = std::getenv("BW_UPDATE_GOLDEN");
    const bool update = update_setting != nullptr && std::string_view(update_setting) == "1";

    for (const bool russian : {false, true}) {
        const fs::path expected_file = kGoldenDir / name / (russian ? "report-ru.txt" : "report-en.txt");
        const std::string report = ComposeReport(holder->Get(), russian);
        EXPECT_EQ(report.find('\0'), std::string::npos) << name << ": the report holds a NUL";
        if (update) {
            WriteBytes(expected_file, report);
            continue;
        }
        ASSERT_TRUE(fs::exists(expected_file)) << expected_file << " is missing (BW_UPDATE_GOLDEN=1 writes it)";
        EXPECT_EQ(report, ReadBytes(expected_file)) << name << (russian ? " (Russian)" : " (English)");
    }
}

// A processor whose brand text goes on after a NUL ("Spreadtrum SC9853I-IA   " then eight NULs,
// "728", a NUL, "MHz"): the name ends at the NUL, and the report keeps every later section.
TEST_F(GoldenReport, ABrandTextWithANulInsideKeepsTheWholeReport) {
    const std::string dump = "cpuid/intel-x86-atom-airmont-spreadtrum-sc9853i-ia/cpuid.txt";
    const std::string name = "Spreadtrum SC9853I-IA";
    for (const bool russian : {false, true}) {
        SCOPED_TRACE(russian ? "Russian" : "English");
        {
            // The full form: only the name differs from the machine's own report.
            AssembledSnapshot assembled("desktop", dump);
            const snapshot::Machine machine = snapshot::ReadSnapshot(assembled.Dir().string());
            const auto holder = snapshot::MakeSnapshotPlatform(machine);
            std::string expected = ReadBytes(kGoldenDir / "desktop" / (russian ? "report-ru.txt" : "report-en.txt"));
            const auto at = expected.find("Intel(R) N95");
            ASSERT_NE(at, std::string::npos);
            expected.replace(at, std::string_view("Intel(R) N95").size(), name);
            EXPECT_EQ(ComposeReport(holder->Get(), russian), expected);
        }
        {
            // The Windows 9x listing: the name line, then everything from the BIOS section on as before.
            AssembledSnapshot assembled("win98", dump);
            const snapshot::Machine machine = snapshot::ReadSnapshot(assembled.Dir().string());
            const auto holder = snapshot::MakeSnapshotPlatform(machine);
            const std::string report = ComposeReport(holder->Get(), russian);
            const std::string kept = ReadBytes(kGoldenDir / "win98" / (russian ? "report-ru.txt" : "report-en.txt"));
            EXPECT_EQ(report.find('\0'), std::string::npos);
            EXPECT_NE(report.find("\r\n" + name + " "), std::string::npos) << report;
            const auto bios = kept.find("\r\n\r\nBIOS");
            ASSERT_NE(bios, std::string::npos);
            ASSERT_GE(report.size(), kept.size() - bios);
            EXPECT_EQ(report.substr(report.size() - (kept.size() - bios)), kept.substr(bios));
        }
    }
}

// The facts hold no language: gathered once, they render as both kept reports.
TEST_P(GoldenReport, OneGatherRendersBothLanguages) {
    const std::string& name = GetParam();
    AssembledSnapshot assembled(name);
    const snapshot::Machine machine = snapshot::ReadSnapshot(assembled.Dir().string());
    const auto holder = snapshot::MakeSnapshotPlatform(machine);
    const ReportFacts facts = GatherReport(holder->Get());
    for (const bool russian : {false, true}) {
        const fs::path expected_file = kGoldenDir / name / (russian ? "report-ru.txt" : "report-en.txt");
        EXPECT_EQ(RenderReport(facts, ReportStyle(holder->Get(), russian)), ReadBytes(expected_file))
            << name << (russian ? " (Russian)" : " (English)");
    }
}

// The document written as the machine is gathered, its slots streamed from the table, is the one
// rendered from the whole facts, and the kept report.json (the program's version aside).
TEST_P(GoldenReport, TheStreamedJsonIsTheWholeFactsJson) {
    const std::string& name = GetParam();
    AssembledSnapshot assembled(name);
    const snapshot::Machine machine = snapshot::ReadSnapshot(assembled.Dir().string());
    const auto holder = snapshot::MakeSnapshotPlatform(machine);
    const JsonOrigin origin{.program_version = "1.2.3", .snapshot = name,
                            .texts = LocaleCodePage(holder->Get().system.UserDefaultLcid()),
                            .snapshot_path = platform::AnsiCodePage::Utf8};
    JsonText streamed;
    ASSERT_TRUE(WriteJson(holder->Get(), origin, streamed.Sink()));
    EXPECT_EQ(streamed.Text(), RenderJson(GatherReport(holder->Get()), origin)) << name;
    std::string kept = ReadBytes(kGoldenDir / name / "report.json");
    const std::string version = "\"program_version\": \"";
    const auto at = kept.find(version);
    ASSERT_NE(at, std::string::npos);
    kept.replace(at + version.size(), kept.find('"', at + version.size()) - at - version.size(), "1.2.3");
    EXPECT_EQ(streamed.Text(), kept) << name;
}

// What the facts of two recorded machines say, as numbers and texts without words around them.
TEST_F(GoldenReport, FactsOfTheDesktopAndTheWindows98Machine) {
    {
        AssembledSnapshot assembled("desktop");
        const snapshot::Machine machine = snapshot::ReadSnapshot(assembled.Dir().string());
        const ReportFacts f = GatherReport(snapshot::MakeSnapshotPlatform(machine)->Get());
        EXPECT_EQ(f.form, ReportForm::Full);
        EXPECT_EQ(f.computer_name, (platform::MachineText{"DESKTOP-7QK2M4L", platform::TextEncoding::CodePage}));
        ASSERT_TRUE(f.computer && f.computer->platform);
        EXPECT_EQ(f.computer->line.chassis_code, 3u);
        EXPECT_EQ(f.computer->line.chassis_type, "Desktop");
        const PlatformFacts& board = *f.computer->platform;
        EXPECT_EQ(board.socket.max_speed_mhz, 3400u);
        ASSERT_TRUE(board.capacity);
        EXPECT_EQ(board.capacity->max_capacity_kb, 64u << 20);
        // The code and its text; "нет" is the renderer's, chosen by the code.
        EXPECT_EQ(board.capacity->error_correction_code, 3u);
        EXPECT_EQ(board.capacity->error_correction, "None");
        ASSERT_TRUE(f.processor);
        EXPECT_EQ(f.processor->name, "Intel(R) N95");
        EXPECT_EQ(f.processor->current_speed_mhz, 2673u);
        ASSERT_TRUE(f.processor->cores);
        EXPECT_EQ(f.processor->cores->threads, 4u);
        EXPECT_EQ(f.processor->l1_cache_kb, 256);
        EXPECT_EQ(f.processor->l3_cache_kb, 6144);
        ASSERT_TRUE(f.memory && f.memory->modules);
        EXPECT_FALSE(f.memory->total_mb);
        ASSERT_EQ(f.memory->modules->size(), 1u);
        const MemoryModuleFacts& module = f.memory->modules->front();
        EXPECT_EQ(module.size_mb, 16384);
        ASSERT_TRUE(module.detail);
        EXPECT_EQ(module.detail->speed_mhz, 3200u);
        EXPECT_EQ(module.detail->data_width_bits, 64u);
        ASSERT_TRUE(f.video);
        EXPECT_EQ(f.video->memory_bytes, 128u << 20);
        EXPECT_EQ(f.video->max_width, 3840u);
        EXPECT_EQ(f.slots.size(), 5u);
        EXPECT_EQ(f.slots.front().usage_code, 3u);
        EXPECT_EQ(f.slots.front().usage, "Available");
        ASSERT_EQ(f.disks.size(), 1u);
        EXPECT_EQ(f.disks.front().size_bytes / 1'000'000'000, 500);
        EXPECT_FALSE(f.battery);
        EXPECT_FALSE(f.processor_9x);
        ASSERT_TRUE(f.bios.bios_key);
        ASSERT_TRUE(f.bios.bios_key->release_date);
        EXPECT_EQ(f.bios.bios_key->release_date->bytes, "07/17/2023");
        ASSERT_TRUE(f.os.install_date);
        EXPECT_EQ(f.os.install_date->year, 2023);
        EXPECT_EQ(f.os.install_date->month, 11u);
        EXPECT_EQ(f.os.install_date->day, 30u);
        EXPECT_FALSE(f.os.linux_system);
        EXPECT_FALSE(f.os.wine);
        // The record as the system gave it (a 6.2 record for Windows 10), beside the name made of it.
        ASSERT_TRUE(f.os.windows_record);
        EXPECT_EQ(f.os.windows_record->major, 6u);
        EXPECT_EQ(f.os.windows_record->build, 9200u);
        EXPECT_EQ(f.os.windows_architecture, 9u);
        ASSERT_TRUE(f.os.windows_parts);
        EXPECT_EQ(f.os.windows_parts->version, " 10.0.19045.3803");  // as the naming gives it, its blank kept
    }
    {
        AssembledSnapshot assembled("win98");
        const snapshot::Machine machine = snapshot::ReadSnapshot(assembled.Dir().string());
        const ReportFacts f = GatherReport(snapshot::MakeSnapshotPlatform(machine)->Get());
        EXPECT_EQ(f.form, ReportForm::Win9x);
        EXPECT_FALSE(f.computer || f.processor || f.memory || f.video || f.battery);
        EXPECT_TRUE(f.slots.empty() && f.disks.empty());
        ASSERT_TRUE(f.processor_9x);
        EXPECT_TRUE(f.processor_9x->hyper_threading);
        EXPECT_EQ(f.processor_9x->speed_mhz, 2390u);  // "2,4 GHz" is the renderer's, in the machine's separators
        EXPECT_EQ(f.processor_9x->family, 15u);
        ASSERT_TRUE(f.bios.rom && f.bios.rom->texts);
        EXPECT_EQ(f.bios.rom->texts->back(), "07/03/02");
        EXPECT_FALSE(f.os.install_date);
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, GoldenReport, ::testing::ValuesIn(GoldenMachines()),
                         [](const auto& info) {
                             std::string id = info.param;
                             std::replace(id.begin(), id.end(), '-', '_');
                             return id;
                         });

}  // namespace
}  // namespace bw::report
