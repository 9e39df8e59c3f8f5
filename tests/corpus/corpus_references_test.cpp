// Corpus references: what every real machine of the shared corpus gives, kept as expected output in
// tests/data/corpus-expected/ (one file per corpus folder, one block per machine). A changed row of
// any table the corpus reaches — a feature description, a cache descriptor, a snap point, a rating,
// a name, a vendor, a chassis, socket or slot text — changes some block and fails here.
//   cpuid.txt:  the --cpu answers of processor 0 of every dump, at two fixed clocks, with the feature
//               lists shortened to the available mnemonics; the feature descriptions the dumps meet
//               follow once at the end.
//   smbios.txt: the hardware sections every table composes (English; the processor named "CPU").
// BW_UPDATE_GOLDEN=1 rewrites the files instead; read the diff before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/facade.h"
#include "platform/registry_answers.h"
#include "platform/backends.h"
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "report/listings.h"
#include "report/gather.h"
#include "report/render.h"
#include "report/vocabulary.h"
#include "smbios/smbios_reader.h"

namespace bw::report {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(BW_SHARED_DIR) / "corpus";
const fs::path kExpected = fs::path(BW_TEST_DATA_DIR) / "corpus-expected";

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Machines(const fs::path& folder, const char* file) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (fs::exists(entry.path() / file)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The report's bytes as plain lines: CR LF ends a line; other controls, bytes above 126 and the
// backslash are written \xNN, so every byte shows in a diff.
std::string Printable(std::string_view bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += '\n';
            ++i;
        } else if (b == '\n' || b < 32 || b > 126 || b == '\\') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// CPUID dumps

constexpr double kClocks[] = {1467.2, 2083.4};  // snap to 1467 and 2083: rows of both rating tables

std::string CpuListingAt(const std::string& dump, double clock_mhz) {
    snapshot::Machine m;
    m.cpuid_txt = dump;
    m.json.processors = snapshot::ProcessorsRecord{1, clock_mhz};
    platform::Backends b = platform::InertBackends();
    b.cpu = snapshot::MakeCpuReplay(m);
    const auto holder = platform::HoldBackends(std::move(b));
    return CpuListing(holder->Get());
}

// One listing line of a feature: "    NN MNEMONIC Yes  Description".
struct FeatureLine {
    std::string bit, mnemonic, description;
    bool available = false;
};

bool ReadFeatureLine(const std::string& line, FeatureLine& f) {
    if (line.size() < 8 || line.compare(0, 4, "    ") != 0 || !std::isdigit(static_cast<unsigned char>(line[5])))
        return false;
    std::istringstream in(line);
    std::string yes_no;
    in >> f.bit >> f.mnemonic >> yes_no;
    f.available = yes_no == "Yes";
    std::getline(in, f.description);
    f.description.erase(0, f.description.find_first_not_of(' '));
    return true;
}

// Processor 0's block of the listing, the feature lists shortened; the descriptions go to `seen`
// (line -> vendors that report it).
std::string CpuBlock(const std::string& dump, std::map<std::string, std::set<std::string>>& seen) {
    std::string second_speed, line;
    for (std::istringstream again(CpuListingAt(dump, kClocks[1])); std::getline(again, line);)
        if (line.rfind("  Speed: ", 0) == 0) second_speed = line;

    std::string out, vendor, set_title, caches;
    std::vector<std::string> available;
    const auto add = [&out](const std::string& text) { out += Printable(text) + "\n"; };
    const auto end_set = [&] {
        if (set_title.empty()) return;
        std::string text = set_title + ":";
        for (const auto& m : available) text += " " + m;
        add(text);
        set_title.clear();
        available.clear();
    };
    for (std::istringstream lines(CpuListingAt(dump, kClocks[0])); std::getline(lines, line);) {
        if (line.rfind("Processors: ", 0) == 0 || line.rfind("Processor 0", 0) == 0 || line.empty()) continue;
        FeatureLine f;
        if (ReadFeatureLine(line, f)) {
            if (f.available) available.push_back(f.mnemonic);
            seen[set_title.substr(2, set_title.find(':') - 2) + (f.bit.size() < 2 ? "  " : " ") + f.bit + " " +
                 f.mnemonic + ": " + f.description]
                .insert(vendor);
            continue;
        }
        end_set();
        if (line.rfind("  Vendor: ", 0) == 0) vendor = line.substr(10, line.rfind(" (") - 10);
        if (line.find(" features (leaf ") != std::string::npos || line.rfind("  Power management", 0) == 0) {
            set_title = line;
        } else if (line.rfind("    ", 0) == 0) {
            caches += (caches.empty() ? "" : "; ") + line.substr(4);
        } else if (line != "  Caches:") {
            if (!caches.empty()) add("  Caches: " + caches);
            caches.clear();
            add(line);
            if (line.rfind("  Speed: ", 0) == 0) add(second_speed);  // only the speed line differs
        }
    }
    end_set();
    return out;
}

std::map<std::string, std::string> CpuidReferences() {
    std::map<std::string, std::string> blocks;
    std::map<std::string, std::set<std::string>> seen;
    const fs::path folder = kCorpus / "cpuid";
    for (const auto& name : Machines(folder, "cpuid.txt")) blocks[name] = CpuBlock(ReadBytes(folder / name / "cpuid.txt"), seen);
    std::string descriptions;
    for (const auto& [line, vendors] : seen) {
        std::string text = line + " [";
        for (const auto& v : vendors) text += (v == *vendors.begin() ? "" : " ") + v;
        descriptions += Printable(text + "]") + "\n";
    }
    blocks["~ feature descriptions"] = descriptions;
    return blocks;
}

// ---------------------------------------------------------------------------------------------
// SMBIOS tables

class NamedProcessor final : public ProcessorQuestions {
public:
    std::string Name() override { return "CPU"; }
    std::uint32_t Count() override { return 1; }
    bool HyperThreading() override { return false; }
    std::uint32_t SpeedMhz() override { return 1000; }
    std::uint32_t Signature() override { return 0; }
};

std::map<std::string, std::string> SmbiosReferences() {
    platform::NullMemoryStatus memory;
    platform::NullDisplay display;
    platform::NullRegistry registry;
    const auto answers = platform::MakeRegistryAnswers(registry, display);
    const TextStyle english;

    std::map<std::string, std::string> blocks;
    const fs::path folder = kCorpus / "smbios";
    for (const auto& name : Machines(folder, "smbios.bin")) {
        const std::string raw = ReadBytes(folder / name / "smbios.bin");
        const smbios::TSmbiosReader reader{
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size())};
        std::string out;
        NamedProcessor processor;
        RenderComputer(out, GatherComputer(reader), english);
        if (const auto facts = GatherProcessor(reader, processor)) RenderProcessor(out, *facts, english);
        RenderMemory(out, GatherMemory(reader, memory), english);
        if (const auto facts = GatherVideo(*answers)) RenderVideo(out, *facts, english);
        RenderSlots(out, GatherSlots(reader), english);
        if (const auto facts = GatherBattery(reader)) RenderBattery(out, *facts, english);
        EXPECT_EQ(out.find('\0'), std::string::npos) << name;
        // Blank lines between sections are the sections' own; the block keeps them all.
        std::string text = Printable(out);
        while (!text.empty() && text.front() == '\n') text.erase(0, 1);
        blocks[name] = text + "\n";
    }
    return blocks;
}

// ---------------------------------------------------------------------------------------------
// The files: "== name" opens a machine's block.

std::string FileText(const std::map<std::string, std::string>& blocks) {
    std::string out;
    for (const auto& [name, block] : blocks) out += "== " + name + "\n" + block;
    return out;
}

std::map<std::string, std::string> ReadBlocks(const std::string& text) {
    std::map<std::string, std::string> blocks;
    std::istringstream in(text);
    std::string line, *current = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            current = &blocks[line.substr(3)];
        } else if (current) {
            *current += line + "\n";
        }
    }
    return blocks;
}

// The first line where two blocks part, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int n = 1;; ++n) {
        const bool more_e = static_cast<bool>(std::getline(e, le)), more_a = static_cast<bool>(std::getline(a, la));
        if (!more_e && !more_a) return "(same lines)";
        if (!more_e || !more_a || le != la)
            return "line " + std::to_string(n) + "\n  expected: " + (more_e ? le : "(end)") +
                   "\n  actual:   " + (more_a ? la : "(end)");
    }
}

TEST(CorpusReferences, EveryMachineGivesItsKeptAnswers) {
    const char* update_setting = std::getenv("BW_UPDATE_GOLDEN");
    const bool update = update_setting != nullptr && std::string_view(update_setting) == "1";
    const struct {
        const char* file;
        std::map<std::string, std::string> (*compose)();
    } references[] = {
        {"cpuid.txt", CpuidReferences},
        {"smbios.txt", SmbiosReferences},
    };
    for (const auto& r : references) {
        SCOPED_TRACE(r.file);
        const auto actual = r.compose();
        ASSERT_GT(actual.size(), 100u) << "corpus missing at " << kCorpus;
        const fs::path file = kExpected / r.file;
        if (update) {
            fs::create_directories(kExpected);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << FileText(actual);
            continue;
        }
        ASSERT_TRUE(fs::exists(file)) << file << " is missing (BW_UPDATE_GOLDEN=1 writes it)";
        const auto expected = ReadBlocks(ReadBytes(file));
        for (const auto& [name, block] : actual) {
            const auto it = expected.find(name);
            if (it == expected.end()) {
                ADD_FAILURE() << name << ": no kept block";
            } else if (it->second != block) {
                ADD_FAILURE() << name << ": " << FirstDifference(it->second, block);
            }
        }
        for (const auto& [name, block] : expected)
            if (!actual.count(name)) ADD_FAILURE() << name << ": kept, but no longer in the corpus";
    }
}

}  // namespace
}  // namespace bw::report
