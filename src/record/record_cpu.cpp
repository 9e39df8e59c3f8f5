// cpuid.txt and the processor record: every CPUID leaf on every processor, the count and the
// clock of the live machine, as its system states it or as measured.
#include <algorithm>
#include <cmath>

#include "cpu/speed.h"
#include "platform/snapshot/cpuid_dump.h"
#include "record/record.h"

namespace bw::record {

// The recorder fills the snapshot's records.
using namespace snapshot;
namespace {

using platform::CpuidRegisters;

CpuidRegisters ReadLeaf(platform::CpuAccess& cpu, std::uint32_t leaf) { return cpu.Cpuid(leaf, 0); }

// Every leaf the processor identification can read, on the processor the caller runs on.
std::map<std::uint32_t, CpuidRegisters> ReadProcessor(platform::CpuAccess& cpu) {
    std::map<std::uint32_t, CpuidRegisters> leaves;
    const struct {
        std::uint32_t base;
        std::uint32_t last;  // the range's own upper bound
    } ranges[] = {{0, 0xFF}, {0x40000000U, 0x400000FFU}, {0x80000000U, 0x800000FFU}, {0x80860000U, 0x80860007U}};
    for (const auto& range : ranges) {
        const CpuidRegisters base = ReadLeaf(cpu, range.base);
        leaves[range.base] = base;
        if (base.eax < range.base || base.eax > range.last) continue;  // no such range here
        for (std::uint32_t leaf = range.base + 1; leaf <= base.eax; ++leaf) leaves[leaf] = ReadLeaf(cpu, leaf);
    }
    return leaves;
}

}  // namespace

void RecordCpu(platform::Platform& live, Machine& out) {
    platform::CpuAccess& cpu = live.cpu;
    const unsigned count = std::max(cpu.ProcessorCount(), 1U);
    CpuidDump dump;
    const auto saved = cpu.Affinity();
    if (count > 1 && saved && cpu.CanSetAffinity()) {
        for (unsigned p = 0; p < count && p < 64; ++p) {
            // A processor we may not use is read wherever we run, as a live read would be.
            if (!cpu.SetAffinity(std::uint64_t{1} << p)) cpu.SetAffinity(*saved);
            cpu.YieldSlice();
            dump.processors.push_back(ReadProcessor(cpu));
        }
        cpu.SetAffinity(*saved);
    }
    if (dump.processors.empty()) dump.processors.push_back(ReadProcessor(cpu));
    out.cpuid_txt = WriteCpuidDump(dump);
    // Hundredths of a megahertz are far finer than the snap steps, and the replay's simulated
    // clock measures such a figure back exactly, so a snapshot of a snapshot stays the same.
    const double mhz = std::round(cpu::StatedOrMeasuredMhz(cpu) * 100.0) / 100.0;
    out.json.processors = ProcessorsRecord{count, mhz};
    out.json.processor_topology = live.topology.Topology();
}

}  // namespace bw::record
