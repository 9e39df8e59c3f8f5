// Every table of the shared corpus composes the hardware sections in both languages, and the
// slot and module lines agree with what dmidecode printed for the same machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/registry_answers.h"
#include "platform/null_backends.h"
#include "report/gather.h"
#include "report/render.h"
#include "report/vocabulary.h"
#include "smbios/smbios_reader.h"

namespace bw::report {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, not an error; for dmidecode.txt that
// makes every count below 0 and skips the comparisons for that table.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
std::size_t CountOf(std::string_view text, std::string_view needle) {
    std::size_t n = 0;
    for (auto pos = text.find(needle); pos != std::string_view::npos; pos = text.find(needle, pos + 1)) ++n;
    return n;
}

// Supplies the one fixed adapter whose name the test looks for. The video section it brings about
// also marks where the module list ends.
class FixedDisplay final : public platform::NullDisplay {
public:
    std::optional<std::string> AdapterName() override { return "Corpus Adapter"; }
    std::vector<platform::DisplayMode> Modes() override { return {{1024, 768}}; }
};

// The order matters to the test: video must follow memory, and whatever follows the slots falls
// inside the text searched for slot separators. GatherBios takes the platform instead of the
// reader, so the corpus table does not reach the BIOS section.
std::string ComposeAll(platform::Platform& p, const smbios::TSmbiosReader& reader, bool russian) {
    const TextStyle style{.russian = russian};
    std::string out;
    RenderComputer(out, GatherComputer(reader), style);
    RenderMemory(out, GatherMemory(reader, p.memory), style);
    if (const auto video = GatherVideo(p.answers)) RenderVideo(out, *video, style);
    RenderSlots(out, GatherSlots(reader), style);
    if (const auto battery = GatherBattery(reader)) RenderBattery(out, *battery, style);
    RenderBios(out, GatherBios(p, ReportForm::Full), style);
    return out;
}

TEST(SectionsCorpus, EveryTableComposesInBothLanguages) {
    platform::NullSystemInfo system;
    platform::NullDesktop desktop;
    platform::NullSmbiosSource smbios_source;
    platform::NullCpuAccess cpu;
    platform::NullMemoryStatus memory;
    FixedDisplay display;
    platform::NullRegistry registry;
    platform::NullRom rom;
    platform::NullDisks disks;
    platform::NullOsVersion os;
    platform::NullProcessorTopology topology;
    const auto answers = platform::MakeRegistryAnswers(registry, display);
    // One platform serves every table; only the reader changes from one to the next.
    platform::Platform p{system, desktop, smbios_source, cpu, memory, display, registry, rom, disks, os, topology, *answers};

    int tables = 0, with_slots = 0;
    for (const auto& dir : fs::directory_iterator(fs::path(BW_SHARED_DIR) / "corpus" / "smbios")) {
        if (!fs::exists(dir.path() / "smbios.bin")) continue;
        SCOPED_TRACE(dir.path().filename().string());
        ++tables;
        const std::string raw = ReadFile(dir.path() / "smbios.bin");
        const smbios::TSmbiosReader reader{
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size())};
        const std::string dmi = ReadFile(dir.path() / "dmidecode.txt");

        for (bool russian : {false, true}) {
            std::string out;
            ASSERT_NO_THROW(out = ComposeAll(p, reader, russian));
            // The zero bytes that end SMBIOS strings must not be carried into the text.
            EXPECT_EQ(out.find('\0'), std::string::npos);
            EXPECT_NE(out.find(std::string(Say(Word::VideoAdapter, russian)) + " Corpus Adapter"), std::string::npos);

            const std::size_t slots = CountOf(dmi, "DMI type 9,");
            if (slots > 0) {
                // Counted once per language, so a table with slots adds two.
                ++with_slots;
                const auto header = out.find(std::string(Say(Word::SystemSlots, russian)) + "\r\n");
                ASSERT_NE(header, std::string::npos);
                const std::string_view list = std::string_view(out).substr(header);
                // Separators stand between slots only: three slots give two ";\r\n" and a final
                // full stop. The list runs to the end of the output, so the later sections must
                // not add that separator.
                EXPECT_EQ(CountOf(list, ";\r\n") + 1, slots);
                EXPECT_EQ(list.back(), '.');
            }
            if (CountOf(dmi, "DMI type 16,") > 0) {
                // Each installed module is one line of the module list.
                std::size_t installed = 0;
                // A memory device of size 0 is an empty socket and gets no line.
                for (const auto& d : reader.MemoryDeviceInfo()) installed += d.SizeMB() != 0;
                // The plural heading needs at least two modules; none or one takes the singular.
                const auto header = out.find(std::string(Say(installed > 1 ? Word::MemoryModules : Word::MemoryModule, russian)) + "\r\n");
                ASSERT_NE(header, std::string::npos);
                const auto video = out.find("\r\n" + std::string(Say(Word::VideoAdapter, russian)));
                // The heading's line end makes the extra one: two modules give three. The line end
                // directly before the video heading belongs to the search match and is left out,
                // so an empty line must separate the sections.
                EXPECT_EQ(CountOf(std::string_view(out).substr(header, video - header), "\r\n"), installed + 1);
            }
            if (CountOf(dmi, "DMI type 22,") > 0) {
                EXPECT_NE(out.find("\r\n\r\n" + std::string(Say(Word::Battery, russian)) + " "), std::string::npos);
            }
        }
    }
    // These floors keep a thinned corpus from passing with little compared. More than 400 slot
    // checks in two languages means at least 201 tables with slots.
    EXPECT_GT(tables, 500);
    EXPECT_GT(with_slots, 400);
}

}  // namespace
}  // namespace bw::report
