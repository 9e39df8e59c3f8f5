// machine.json comes from outside: any bytes must give a model or a SnapshotError, never a crash,
// and whatever is accepted must write out and read back to the same text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/snapshot/snapshot_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto model = bw::snapshot::ParseMachineJson(text, "machine.json");
        const std::string written = bw::snapshot::MachineJsonText(model);
        if (bw::snapshot::MachineJsonText(bw::snapshot::ParseMachineJson(written, "machine.json")) != written)
            __builtin_trap();
    } catch (const bw::snapshot::SnapshotError&) {
    }
    return 0;
}
