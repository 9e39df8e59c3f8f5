// The processor listing (--cpu) over an arbitrary cpuid.txt: every decoding of the recorded CPUID
// values (vendor, names, features, caches, serial texts, errata, the clock measurement) must run to
// its end. The reader itself has its own, faster target (fuzz_cpuid_dump).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cpu/facade.h"
#include "platform/backends.h"
#include "platform/null_backends.h"
#include "platform/snapshot/cpuid_dump.h"
#include "platform/snapshot/replay.h"
#include "report/listings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bw;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    snapshot::Machine machine;
    machine.cpuid_txt = std::string(text);
    const auto sections = static_cast<unsigned>(snapshot::ParseCpuidDump(text).processors.size());
    machine.json.processors = snapshot::ProcessorsRecord{std::clamp(sections, 1U, 3U), 1000.0};

    platform::Backends b = platform::InertBackends();
    b.cpu = snapshot::MakeCpuReplay(machine);
    const auto holder = platform::HoldBackends(std::move(b));
    if (report::CpuListing(holder->Get()).empty()) __builtin_trap();
    return 0;
}
