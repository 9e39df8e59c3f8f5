// The hardware section composers (computer and board lines, memory, video and slots, battery,
// BIOS with the install date) over every table of the shared SMBIOS corpus, readers built
// beforehand: the time is the composers' own work per machine.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/registry_answers.h"
#include "platform/null_backends.h"
#include "report/gather.h"
#include "report/render.h"
#include "smbios/smbios_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace bw;

// Three modes, with the largest in the middle, so neither the first nor the last entry is the
// largest.
class Display final : public platform::NullDisplay {
public:
    std::optional<std::string> AdapterName() override { return "Bench Adapter"; }
    std::vector<platform::DisplayMode> Modes() override { return {{640, 480}, {1920, 1080}, {1280, 1024}}; }
};

// Builds one reader for each corpus folder whose smbios.bin opens. Directory iteration has no
// defined order, so nothing may depend on a reader's position.
std::vector<std::unique_ptr<smbios::TSmbiosReader>> CorpusReaders() {
    std::vector<std::unique_ptr<smbios::TSmbiosReader>> readers;
    for (const auto& dir : fs::directory_iterator(fs::path(BW_SHARED_DIR) / "corpus" / "smbios")) {
        std::ifstream in(dir.path() / "smbios.bin", std::ios::binary);
        // A folder without a readable table is passed over, so there can be fewer readers than
        // folders.
        if (!in) continue;
        // The stream-buffer iterators take the bytes unformatted, whitespace included; the empty
        // braces are the end iterator.
        const std::vector<std::uint8_t> raw{std::istreambuf_iterator<char>(in), {}};
        readers.push_back(std::make_unique<smbios::TSmbiosReader>(std::span<const std::uint8_t>(raw)));
    }
    return readers;
}

void BM_HardwareSectionsPerMachine(benchmark::State& state) {
    const auto readers = CorpusReaders();
    platform::NullSystemInfo system;
    platform::NullDesktop desktop;
    platform::NullSmbiosSource smbios_source;
    platform::NullCpuAccess cpu;
    platform::NullMemoryStatus memory;
    Display display;
    platform::NullRegistry registry;
    platform::NullRom rom;
    platform::NullDisks disks;
    platform::NullOsVersion os;
    platform::NullProcessorTopology topology;
    const auto answers = platform::MakeRegistryAnswers(registry, display);
    // The braces fill the members by position, so this list must follow the order in which
    // Platform declares them.
    platform::Platform p{system, desktop, smbios_source, cpu, memory, display, registry, rom, disks, os, topology, *answers};
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& reader : readers) {
            // A fresh string for each reader: the render calls all append to it, and its size at
            // the end is that machine's text alone.
            std::string out;
            const report::TextStyle style;
            report::RenderComputer(out, report::GatherComputer(*reader), style);
            report::RenderMemory(out, report::GatherMemory(*reader, p.memory), style);
            // Video, like the battery below, may have nothing to gather; its section is then left
            // out.
            if (const auto video = report::GatherVideo(p.answers)) report::RenderVideo(out, *video, style);
            report::RenderSlots(out, report::GatherSlots(*reader), style);
            if (const auto battery = report::GatherBattery(*reader)) report::RenderBattery(out, *battery, style);
            report::RenderBios(out, report::GatherBios(p, report::ReportForm::Full), style);
            bytes += out.size();
            benchmark::DoNotOptimize(out.data());
        }
    }
    // One iteration covers the whole corpus, so the items are iterations times readers: 3
    // iterations over 10 readers count as 30 machines. The bytes need no such factor, having been
    // summed across the iterations already.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * readers.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_HardwareSectionsPerMachine)->Unit(benchmark::kMillisecond);

}  // namespace
