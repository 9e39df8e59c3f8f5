// Any set of the kernel's processor files through the processor figures: each line of the input is
// one file, "relative/path=text". The reading must end, never crash, and count no more threads and
// cores than the online list can name.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/processor_topology.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<std::string, std::string, std::less<>> files;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view{} : input.substr(end + 1);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        files[std::string(line.substr(0, eq))] = std::string(line.substr(eq + 1)) + "\n";
    }
    const auto t = bw::platform::TopologyFromKernelFiles([&](std::string_view relative) -> std::optional<std::string> {
        const auto it = files.find(relative);
        if (it == files.end()) return std::nullopt;
        return it->second;
    });
    if (t && (t->cores > t->threads || t->threads > (1u << 16) || t->packages > (1u << 16))) __builtin_trap();
    return 0;
}
