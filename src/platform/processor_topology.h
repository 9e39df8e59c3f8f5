// What the kernel states of the processors: packages, the cores and threads of one package, the
// caches one package has installed, and its nominal clock. The Linux report describes the
// processor from it where the firmware table has no processor structure.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace bw::platform {

struct ProcessorTopology {
    unsigned packages = 0;  // physical packages with an online logical processor
    // Of the first package (the one the lowest-numbered online processor belongs to):
    unsigned cores = 0;     // distinct core ids
    unsigned threads = 0;   // online logical processors
    // Installed per package, in KB, each cache instance counted once; L1 is data plus instruction.
    // 0 where the package has no cache of that level.
    std::uint32_t l1_kb = 0, l2_kb = 0, l3_kb = 0;
    std::optional<std::uint32_t> base_mhz = std::nullopt;  // the nominal clock, where the kernel states it

    bool operator==(const ProcessorTopology&) const = default;
};

class ProcessorTopologySource {
public:
    virtual ~ProcessorTopologySource() = default;
    // Empty where the platform states none (Windows), or no online processor could be read.
    virtual std::optional<ProcessorTopology> Topology() = 0;
};

// One file below the kernel's processor folder (normally /sys/devices/system/cpu), named relative to
// it ("online", "cpu3/topology/core_id"): its text, or empty when it does not exist or cannot be read.
using ProcessorFile = std::function<std::optional<std::string>(std::string_view relative)>;

// The topology from the kernel's files: `online` lists the logical processors; each one's
// topology/physical_package_id and core_id, cache/indexN/{level,type,size,shared_cpu_list} and
// cpufreq/base_frequency (kHz) describe it. Empty when `online` lists no processor.
std::optional<ProcessorTopology> TopologyFromKernelFiles(const ProcessorFile& file);

// The clock the kernel states for the first online processor, in MHz, exactly as stated: its
// cpufreq/base_frequency (kHz), else acpi_cppc/nominal_freq (MHz), else the time-stamp counter's
// rate where that is the processor's nominal one: `cpuinfo` (the first processor's block of
// /proc/cpuinfo) flags an invariant counter whose rate the kernel knows (constant_tsc, nonstop_tsc,
// tsc_known_freq), no cpufreq driver scales the processor and no aperfmperf makes its "cpu MHz"
// a momentary reading. Empty where the kernel states none: the clock must then be measured.
std::optional<double> StatedClockFromKernelFiles(const ProcessorFile& file, std::string_view cpuinfo);

}  // namespace bw::platform
