#include "platform/processor_topology.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace bw::platform {
namespace {

// Far above any kernel's processor limit: a list naming more is not one the kernel wrote.
constexpr unsigned kMaxProcessors = 1u << 16;
// The cache folders of one processor are index0, index1, ... without gaps; a handful in practice.
constexpr unsigned kMaxCacheIndexes = 32;
// A nominal clock a thousand times any processor's is no reading (and more than a snapshot keeps).
constexpr std::uint64_t kMaxBaseMhz = 1'000'000;

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

std::optional<std::uint64_t> Decimal(std::string_view s) {
    s = Trimmed(s);
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> DecimalFile(const ProcessorFile& file, const std::string& relative) {
    const auto text = file(relative);
    return text ? Decimal(*text) : std::nullopt;
}

// "0-3,8,10-11": the processors in ascending order, each once; empty for a list that is malformed
// or names more processors than any kernel has.
std::vector<unsigned> ProcessorList(std::string_view text) {
    std::set<unsigned> numbers;
    text = Trimmed(text);
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const std::size_t dash = item.find('-');
        const auto first = Decimal(item.substr(0, dash));
        const auto last = dash == std::string_view::npos ? first : Decimal(item.substr(dash + 1));
        if (!first || !last || *first > *last || *last >= kMaxProcessors) return {};
        for (auto n = *first; n <= *last; ++n) numbers.insert(static_cast<unsigned>(n));
    }
    return {numbers.begin(), numbers.end()};
}

// "48K", "1024K", "32M": a cache size in KB (the kernel writes kilobytes with a K).
std::optional<std::uint64_t> CacheKb(std::string_view text) {
    text = Trimmed(text);
    std::uint64_t scale = 0;  // 0: a plain number of bytes
    if (!text.empty()) {
        switch (text.back()) {
            case 'K': scale = 1; break;
            case 'M': scale = 1024; break;
            case 'G': scale = 1024 * 1024; break;
            default: break;
        }
    }
    if (scale != 0) text.remove_suffix(1);
    const auto v = Decimal(text);
    if (!v) return std::nullopt;
    if (scale == 0) return *v / 1024;
    if (*v > std::numeric_limits<std::uint64_t>::max() / scale) return std::nullopt;
    return *v * scale;
}

std::uint32_t Saturated(std::uint64_t v) {
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, std::numeric_limits<std::uint32_t>::max()));
}

std::string Cpu(unsigned n) { return "cpu" + std::to_string(n) + "/"; }

// Each cache instance of the package once: the first processor that shows it (a cache folder with
// the list of the processors sharing it) counts it, and the processors that list names are not asked
// for that cache folder again.
void SumCaches(const ProcessorFile& file, const std::vector<unsigned>& package, ProcessorTopology& out) {
    std::vector<std::set<unsigned>> covered;  // per cache folder index: processors whose instance is counted
    std::uint64_t sums[4] = {};
    for (const unsigned cpu : package) {
        for (unsigned index = 0; index < kMaxCacheIndexes; ++index) {
            if (covered.size() <= index) covered.resize(index + 1);
            if (covered[index].count(cpu)) continue;
            const std::string folder = Cpu(cpu) + "cache/index" + std::to_string(index) + "/";
            const auto shared = file(folder + "shared_cpu_list");
            if (!shared) break;
            covered[index].insert(cpu);
            for (const unsigned other : ProcessorList(*shared)) covered[index].insert(other);
            const auto level = DecimalFile(file, folder + "level");
            const auto size = file(folder + "size");
            const auto kb = size ? CacheKb(*size) : std::nullopt;
            if (!level || *level < 1 || *level > 3 || !kb) continue;
            // Level 1 counts data, instruction and unified caches alike; every level counts all types.
            sums[*level] = *kb > std::numeric_limits<std::uint64_t>::max() - sums[*level]
                               ? std::numeric_limits<std::uint64_t>::max()
                               : sums[*level] + *kb;
        }
    }
    out.l1_kb = Saturated(sums[1]);
    out.l2_kb = Saturated(sums[2]);
    out.l3_kb = Saturated(sums[3]);
}

// "flags\t\t: fpu ... tsc_known_freq" -> the value after the colon of the line whose key is `key`.
std::optional<std::string_view> CpuinfoField(std::string_view block, std::string_view key) {
    while (!block.empty()) {
        const std::size_t end = block.find('\n');
        const std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view{} : block.substr(end + 1);
        if (Trimmed(line).empty()) break;  // the end of the first processor's block
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && Trimmed(line.substr(0, colon)) == key) return Trimmed(line.substr(colon + 1));
    }
    return std::nullopt;
}

bool HasFlag(std::string_view flags, std::string_view flag) {
    while (!flags.empty()) {
        const std::size_t space = flags.find(' ');
        if (flags.substr(0, space) == flag) return true;
        flags = space == std::string_view::npos ? std::string_view{} : flags.substr(space + 1);
    }
    return false;
}

// "2596.122": a positive figure of at most three decimals, below kMaxBaseMhz.
std::optional<double> MhzFigure(std::string_view text) {
    text = Trimmed(text);
    const std::size_t dot = text.find('.');
    const auto whole = Decimal(text.substr(0, dot));
    if (!whole || *whole >= kMaxBaseMhz) return std::nullopt;
    double mhz = static_cast<double>(*whole);
    if (dot != std::string_view::npos) {
        const std::string_view fraction = text.substr(dot + 1);
        const auto digits = Decimal(fraction);
        if (!digits || fraction.size() > 3) return std::nullopt;
        mhz += static_cast<double>(*digits) / std::pow(10.0, static_cast<double>(fraction.size()));
    }
    if (!(mhz > 0)) return std::nullopt;
    return mhz;
}

}  // namespace

std::optional<double> StatedClockFromKernelFiles(const ProcessorFile& file, std::string_view cpuinfo) {
    const auto online_text = file("online");
    const std::vector<unsigned> online = online_text ? ProcessorList(*online_text) : std::vector<unsigned>{};
    const std::string cpu = Cpu(online.empty() ? 0 : online.front());
    if (const auto khz = DecimalFile(file, cpu + "cpufreq/base_frequency"); khz && *khz >= 1000 && *khz / 1000 < kMaxBaseMhz)
        return static_cast<double>(*khz) / 1000.0;
    if (const auto mhz = DecimalFile(file, cpu + "acpi_cppc/nominal_freq"); mhz && *mhz >= 1 && *mhz < kMaxBaseMhz)
        return static_cast<double>(*mhz);
    // A driver that scales the processor makes the counter's rate no statement of its clock.
    if (file(cpu + "cpufreq/scaling_driver")) return std::nullopt;
    const auto flags = CpuinfoField(cpuinfo, "flags");
    if (!flags || HasFlag(*flags, "aperfmperf")) return std::nullopt;
    for (const std::string_view needed : {"constant_tsc", "nonstop_tsc", "tsc_known_freq"})
        if (!HasFlag(*flags, needed)) return std::nullopt;
    const auto figure = CpuinfoField(cpuinfo, "cpu MHz");
    return figure ? MhzFigure(*figure) : std::nullopt;
}

std::optional<ProcessorTopology> TopologyFromKernelFiles(const ProcessorFile& file) {
    const auto online_text = file("online");
    if (!online_text) return std::nullopt;
    const std::vector<unsigned> online = ProcessorList(*online_text);
    if (online.empty()) return std::nullopt;

    // A processor whose package cannot be read belongs to none and is left out.
    std::set<std::uint64_t> packages;
    std::optional<std::uint64_t> first_package;
    std::vector<unsigned> package;
    for (const unsigned cpu : online) {
        const auto id = DecimalFile(file, Cpu(cpu) + "topology/physical_package_id");
        if (!id) continue;
        packages.insert(*id);
        if (!first_package) first_package = id;
        if (*id == *first_package) package.push_back(cpu);
    }
    if (package.empty()) return std::nullopt;

    ProcessorTopology t;
    t.packages = static_cast<unsigned>(packages.size());
    std::set<std::uint64_t> cores;
    for (const unsigned cpu : package)
        if (const auto core = DecimalFile(file, Cpu(cpu) + "topology/core_id")) cores.insert(*core);
    t.cores = static_cast<unsigned>(cores.size());
    t.threads = static_cast<unsigned>(package.size());
    SumCaches(file, package, t);
    // kHz to the nearest MHz; a clock of no MHz, or past any processor's, states nothing.
    if (const auto khz = DecimalFile(file, Cpu(package.front()) + "cpufreq/base_frequency")) {
        const std::uint64_t mhz = *khz / 1000 + (*khz % 1000 >= 500 ? 1 : 0);
        if (mhz >= 1 && mhz <= kMaxBaseMhz) t.base_mhz = static_cast<std::uint32_t>(mhz);
    }
    return t;
}

}  // namespace bw::platform
