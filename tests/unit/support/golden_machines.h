// The golden machines of tests/data/golden, each a machine.json plus the corpus files its source.txt
// names (a path starting with ./ is a file of the machine's own folder): one reading of them for the
// golden tests, the privacy filter's test and the benchmarks.
// The including target defines BW_TEST_DATA_DIR and BW_SHARED_DIR.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace bw::testing {

inline const std::filesystem::path& GoldenDir() {
    static const std::filesystem::path dir = std::filesystem::path(BW_TEST_DATA_DIR) / "golden";
    return dir;
}

inline const std::filesystem::path& CorpusDir() {
    static const std::filesystem::path dir = std::filesystem::path(BW_SHARED_DIR) / "corpus";
    return dir;
}

inline std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The machine names, sorted.
inline std::vector<std::string> GoldenMachines() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(GoldenDir()))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// One line of source.txt: the snapshot file and the corpus file that stands in for it.
struct GoldenSource {
    std::string file;  // "smbios.bin" or "cpuid.txt"
    std::string path;  // below the corpus directory, or ./NAME in the machine's folder
};

inline std::filesystem::path GoldenSourceFile(const std::string& machine, const std::string& path) {
    if (path.starts_with("./")) return GoldenDir() / machine / path.substr(2);
    return CorpusDir() / path;
}

inline std::vector<GoldenSource> GoldenSources(const std::string& machine) {
    std::vector<GoldenSource> sources;
    std::istringstream lines(ReadFileBytes(GoldenDir() / machine / "source.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        GoldenSource s;
        fields >> s.file >> s.path;
        sources.push_back(std::move(s));
    }
    return sources;
}

// Lays a golden machine down in `dir` as a snapshot: its machine.json and the corpus files its
// source.txt names. A corpus dump `cpuid_instead`, where given, stands in for cpuid.txt. Answers the
// source.txt entries that name no snapshot file, which are left out.
inline std::vector<std::string> AssembleGoldenSnapshot(const std::string& machine, const std::filesystem::path& dir,
                                                       const std::string& cpuid_instead = {}) {
    std::vector<std::string> unknown;
    std::filesystem::copy_file(GoldenDir() / machine / "machine.json", dir / "machine.json");
    for (auto [file, path] : GoldenSources(machine)) {
        if (file != "smbios.bin" && file != "cpuid.txt") {
            unknown.push_back(file);
            continue;
        }
        if (file == "cpuid.txt" && !cpuid_instead.empty()) path = cpuid_instead;
        std::filesystem::copy_file(GoldenSourceFile(machine, path), dir / file);
    }
    if (!cpuid_instead.empty() && !std::filesystem::exists(dir / "cpuid.txt"))
        std::filesystem::copy_file(CorpusDir() / cpuid_instead, dir / "cpuid.txt");
    return unknown;
}

}  // namespace bw::testing
