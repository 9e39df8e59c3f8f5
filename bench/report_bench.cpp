// The whole report composed from a recorded machine: each golden machine of tests/data/golden,
// assembled once into a snapshot directory (its machine.json beside the corpus table and dump it
// names). "Compose" is the report alone on the machine already read (platform set up, SMBIOS walk,
// every section, both text passes); "ReadAndCompose" adds reading and validating the three files.
// The Windows 9x machine includes its clock measurement, which the recorded clock answers at once.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "cpu/facade.h"
#include "platform/snapshot/snapshot_io.h"
#include "report/run_sequence.h"
#include "unit/support/golden_machines.h"
#include "unit/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;


// machine.json plus the corpus files its source.txt names, in a folder of the bench's own.
struct Assembled {
    explicit Assembled(const std::string& name) : folder("bw-bench-" + name) {
        bw::testing::AssembleGoldenSnapshot(name, folder.Path());
    }
    bw::testing::TempFolder folder;
};

void Compose(benchmark::State& state, const std::string& name) {
    const Assembled assembled(name);
    const fs::path& dir = assembled.folder.Path();
    const bw::snapshot::Machine machine = bw::snapshot::ReadSnapshot(dir);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto holder = bw::snapshot::MakeSnapshotPlatform(machine);
        const std::string report = bw::report::ComposeReport(holder->Get(), false);
        bytes = report.size();
        benchmark::DoNotOptimize(report.data());
    }
    state.counters["report_bytes"] = static_cast<double>(bytes);
}

void ReadAndCompose(benchmark::State& state, const std::string& name) {
    const Assembled assembled(name);
    const fs::path& dir = assembled.folder.Path();
    for (auto _ : state) {
        const bw::snapshot::Machine machine = bw::snapshot::ReadSnapshot(dir);
        auto holder = bw::snapshot::MakeSnapshotPlatform(machine);
        const std::string report = bw::report::ComposeReport(holder->Get(), true);
        benchmark::DoNotOptimize(report.data());
    }
}

const char* const kMachines[] = {"desktop", "notebook", "server", "old-desktop", "win98", "linux"};

[[maybe_unused]] const bool kRegistered = [] {
    for (const char* name : kMachines) {
        benchmark::RegisterBenchmark((std::string("Compose/") + name).c_str(), Compose, std::string(name))
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((std::string("ReadAndCompose/") + name).c_str(), ReadAndCompose,
                                     std::string(name))
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
