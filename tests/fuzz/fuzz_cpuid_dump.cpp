// cpuid.txt comes from outside: any bytes must parse without a crash, what is read must write out
// and read back the same, and the whole processor listing over it must run to its end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cpu/facade.h"
#include "platform/backends.h"
#include "platform/null_backends.h"
#include "platform/snapshot/cpuid_dump.h"
#include "platform/snapshot/replay.h"
#include "report/listings.h"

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
    using namespace bw;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto dump = snapshot::ParseCpuidDump(text);
    if (!SameDump(dump, snapshot::ParseCpuidDump(snapshot::WriteCpuidDump(dump)))) __builtin_trap();

    snapshot::Machine machine;
    machine.cpuid_txt = std::string(text);
    const unsigned sections = static_cast<unsigned>(dump.processors.size());
    machine.json.processors = snapshot::ProcessorsRecord{std::clamp(sections, 1U, 3U), 1000.0};

    platform::Backends b = platform::InertBackends();
    b.cpu = snapshot::MakeCpuReplay(machine);
    const auto holder = platform::HoldBackends(std::move(b));
    if (report::CpuListing(holder->Get()).empty()) __builtin_trap();
    cpu::ResetCpuBinding();
    return 0;
}
