// The report core's own work: space collapse over a whole report, word split, terminal conversion,
// and machine.json read and write.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/snapshot/snapshot_io.h"
#include "report/console_text.h"
#include "report/text.h"

namespace {

// Whole lines are appended until 16 KiB is reached, so the text may run over by less than one
// line. Each line has runs of spaces to collapse, a CR LF, and bytes above 0x7F that need a code
// page.
std::string ReportLike() {
    std::string text;
    while (text.size() < 16 * 1024) text += "Base Board:   ASUSTeK   COMPUTER INC.  P8H61-M LX3  R2.0\r\n\xCF\xE0\xEC\xFF\xF2\xFC  ";
    return text;
}

// The text comes from the program's own writer, so the parser is timed on the layout the writer
// really produces.
std::string MachineJsonLike() {
    bw::snapshot::MachineJson m;
    m.computer_name = "WORKSTATION7";
    m.user_lcid = 0x419;
    // All forty values, Value0 to Value39, sit under a single key.
    for (int i = 0; i < 40; ++i)
        m.registry["HARDWARE\\DESCRIPTION\\System\\BIOS"]["Value" + std::to_string(i)] =
            bw::platform::RegValue{bw::platform::RegType::Sz, std::vector<std::uint8_t>(32, 'A')};
    m.disks = std::vector<bw::snapshot::DiskRecord>{
        bw::snapshot::DiskRecord{0, std::nullopt, 500107862016, std::vector<std::uint8_t>(512, 0x41)}};
    return bw::snapshot::MachineJsonText(m);
}

void BM_CollapseSpaces(benchmark::State& state) {
    const std::string text = ReportLike();
    for (auto _ : state) benchmark::DoNotOptimize(bw::report::CollapseSpaces(text));
    // The rate counts input bytes, whatever the length of the collapsed result.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CollapseSpaces);

void BM_SplitWords(benchmark::State& state) {
    // Leading, inner and trailing runs of spaces are all present, so the split has empty stretches
    // to pass over.
    for (auto _ : state) benchmark::DoNotOptimize(bw::report::SplitWords("  To   be filled by   O.E.M.  "));
}
BENCHMARK(BM_SplitWords);

// The last argument is the one the console tool passes as true on Linux, where lines end in LF.
void BM_TerminalText(benchmark::State& state) {
    const std::string text = ReportLike();
    for (auto _ : state)
        benchmark::DoNotOptimize(bw::report::TerminalText(text, bw::report::AnsiCodePage::Windows1251, true));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TerminalText);

void BM_ParseMachineJson(benchmark::State& state) {
    const std::string text = MachineJsonLike();
    for (auto _ : state) benchmark::DoNotOptimize(bw::snapshot::ParseMachineJson(text, "machine.json"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseMachineJson);

void BM_WriteMachineJson(benchmark::State& state) {
    // Parsing happens once before the loop, so only the writing is timed.
    const auto model = bw::snapshot::ParseMachineJson(MachineJsonLike(), "machine.json");
    for (auto _ : state) benchmark::DoNotOptimize(bw::snapshot::MachineJsonText(model));
}
BENCHMARK(BM_WriteMachineJson);

}  // namespace
