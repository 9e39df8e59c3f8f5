// Processor identification over a real dump: reading a CPUID dump, and the questions the report
// asks of processor 0 (name, hyper-threading flag, signature text) plus the level-2 size, every
// answer re-executing CPUID through the replay as the object model requires.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "cpu/facade.h"
#include "platform/snapshot/cpuid_dump.h"
#include "platform/snapshot/replay.h"

namespace {

std::string Dump(const char* dir) {
    std::ifstream in(std::string(BW_SHARED_DIR) + "/corpus/cpuid/" + dir + "/cpuid.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

constexpr const char* kIntel = "intel-ia-32-netburst-intel-celeron-cpu-1.70ghz";

void BM_ParseCpuidDump(benchmark::State& state) {
    const std::string text = Dump(kIntel);
    for (auto _ : state) benchmark::DoNotOptimize(bw::snapshot::ParseCpuidDump(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseCpuidDump);

void BM_ReportQuestions(benchmark::State& state) {
    bw::snapshot::Machine machine;
    machine.cpuid_txt = Dump(kIntel);
    machine.json.processors = bw::snapshot::ProcessorsRecord{2, 1700};
    const auto replay = bw::snapshot::MakeCpuReplay(machine);
    const bw::cpu::TCpuFacade cpu(*replay);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cpu.Processors(0)->Name()->Name());
        benchmark::DoNotOptimize(cpu.Processors(0)->Features()->Standard()->Feature(28)->Available()->Value());
        benchmark::DoNotOptimize(cpu.Processors(0)->Signature()->AsText());
        benchmark::DoNotOptimize(cpu.Processors(0)->Cache()->Level2()->Size()->Value());
    }
}
BENCHMARK(BM_ReportQuestions);

}  // namespace
