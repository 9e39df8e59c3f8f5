// The files the kernel writes below /sys/devices/system/cpu for a made-up machine: its packages,
// cores and threads numbered as Linux numbers them (the second thread of every core after all the
// first ones), and caches shared by a thread, a core, a group of cores or the package.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bw::testing {

struct KernelCache {
    unsigned level;
    std::string type;       // "Data", "Instruction", "Unified"
    std::string size;       // as the kernel writes it: "32K"
    unsigned cores_shared;  // cores sharing one instance; 0 = the whole package
};

struct KernelMachine {
    unsigned packages = 1, cores = 4, threads_per_core = 1;  // cores per package
    std::vector<KernelCache> caches = {};
    std::optional<std::uint64_t> base_khz = std::nullopt;
    std::vector<unsigned> offline = {};  // processors left out of `online`
};

// Relative path below the processor folder -> text, as the kernel writes it (with a line break).
inline std::map<std::string, std::string> KernelCpuFiles(const KernelMachine& m) {
    std::map<std::string, std::string> files;
    const unsigned per_thread_rank = m.packages * m.cores;
    const unsigned total = per_thread_rank * m.threads_per_core;
    const auto number = [&](unsigned package, unsigned core, unsigned thread) {
        return thread * per_thread_rank + package * m.cores + core;
    };
    const auto is_offline = [&](unsigned n) {
        for (unsigned o : m.offline)
            if (o == n) return true;
        return false;
    };
    std::string online;
    for (unsigned n = 0; n < total; ++n)
        if (!is_offline(n)) online += (online.empty() ? "" : ",") + std::to_string(n);
    files["online"] = online + "\n";
    for (unsigned p = 0; p < m.packages; ++p)
        for (unsigned c = 0; c < m.cores; ++c)
            for (unsigned t = 0; t < m.threads_per_core; ++t) {
                const unsigned n = number(p, c, t);
                if (is_offline(n)) continue;  // an offline processor shows no topology
                const std::string cpu = "cpu" + std::to_string(n) + "/";
                files[cpu + "topology/physical_package_id"] = std::to_string(p) + "\n";
                files[cpu + "topology/core_id"] = std::to_string(c) + "\n";
                for (std::size_t i = 0; i < m.caches.size(); ++i) {
                    const KernelCache& k = m.caches[i];
                    const unsigned group = k.cores_shared == 0 ? m.cores : k.cores_shared;
                    const unsigned first = c / group * group;
                    std::string shared;
                    for (unsigned tt = 0; tt < m.threads_per_core; ++tt)
                        for (unsigned cc = first; cc < first + group && cc < m.cores; ++cc)
                            shared += (shared.empty() ? "" : ",") + std::to_string(number(p, cc, tt));
                    const std::string index = cpu + "cache/index" + std::to_string(i) + "/";
                    files[index + "level"] = std::to_string(k.level) + "\n";
                    files[index + "type"] = k.type + "\n";
                    files[index + "size"] = k.size + "\n";
                    files[index + "shared_cpu_list"] = shared + "\n";
                }
                if (m.base_khz) files[cpu + "cpufreq/base_frequency"] = std::to_string(*m.base_khz) + "\n";
            }
    return files;
}

}  // namespace bw::testing
