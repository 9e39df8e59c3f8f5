// The cpuid.txt reader alone, from arbitrary bytes: every register of every leaf of every section is
// read, and what was read must write out and read back the same. Nothing is composed, so each input
// costs one pass over its lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/snapshot/cpuid_dump.h"

namespace {

bool SameDump(const bw::snapshot::CpuidDump& a, const bw::snapshot::CpuidDump& b) {
    if (a.processors.size() != b.processors.size()) return false;
    for (std::size_t p = 0; p < a.processors.size(); ++p) {
        if (a.processors[p].size() != b.processors[p].size()) return false;
        for (const auto& [leaf, r] : a.processors[p]) {
            const auto it = b.processors[p].find(leaf);
            if (it == b.processors[p].end()) return false;
            const auto& s = it->second;
            if (r.eax != s.eax || r.ebx != s.ebx || r.ecx != s.ecx || r.edx != s.edx) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto dump = bw::snapshot::ParseCpuidDump(text);
    // No line makes more than one section or one leaf.
    std::size_t lines = 1, leaves = 0;
    for (char c : text) lines += c == '\n';
    for (const auto& section : dump.processors) leaves += section.size();
    if (dump.processors.size() > lines || leaves > lines) std::abort();
    if (!SameDump(dump, bw::snapshot::ParseCpuidDump(bw::snapshot::WriteCpuidDump(dump)))) std::abort();
    return 0;
}
