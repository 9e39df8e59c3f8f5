// Arbitrary "ver" outputs through the line joining of the capture and the naming rules that read
// them, for each version record that asks for them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "osinfo/windows_version.h"
#include "platform/command_capture.h"
#include "platform/null_backends.h"

namespace {

class VerOnly : public bw::platform::NullOsVersion {
public:
    bw::platform::VersionRecord record;
    std::string ver;
    std::optional<bw::platform::VersionRecord> Version() override { return record; }
    std::optional<std::uint16_t> NativeArchitecture() override { return 9; }
    std::optional<std::string> CaptureVer() override { return ver; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string ver(reinterpret_cast<const char*>(data), size);
    // Every line ends with CR LF, and no other CR or LF is left.
    const std::string joined = bw::platform::JoinLinesCrLf(ver);
    if (joined.size() < 2 || !joined.ends_with("\r\n")) __builtin_trap();
    for (std::size_t i = 0; i < joined.size(); ++i)
        if ((joined[i] == '\r') != (i + 1 < joined.size() && joined[i + 1] == '\n') ||
            (joined[i] == '\n' && (i == 0 || joined[i - 1] != '\r')))
            __builtin_trap();
    for (bool workstation : {true, false})
        for (bool fallback : {true, false}) {
            auto r = bw::osinfo::ReadVerOutput(ver, workstation, fallback);
            if (r.version.size() > size || r.word.size() > size + 16) __builtin_trap();
        }
    bw::platform::NullRegistry registry;
    VerOnly os;
    os.ver = ver;
    for (std::uint32_t major : {6u, 11u}) {
        for (std::uint8_t type : {std::uint8_t{1}, std::uint8_t{3}}) {
            os.record = {2, true, major, major == 6 ? 2u : 0u, 9200, "", 0x100, type};
            (void)bw::osinfo::WindowsDescription(os, registry, true);
        }
    }
    return 0;
}
