// The Linux host: its release name and kernel.
#include <sys/utsname.h>

#include <fstream>
#include <iterator>

#include "platform/backends.h"
#include "platform/os_release.h"

namespace bw::platform {
namespace {

std::optional<std::string> ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LinuxOsVersion final : public OsVersionSource {
public:
    std::optional<VersionRecord> Version() override { return std::nullopt; }
    std::optional<std::uint16_t> NativeArchitecture() override { return std::nullopt; }
    int SystemMetric(int) override { return 0; }
    // Asked only of a Windows version record, which this host never gives.
    std::optional<std::string> CaptureVer() override { return std::nullopt; }
    bool IsWine() override { return false; }
    std::optional<LinuxRelease> Linux() override {
        LinuxRelease r;
        auto text = ReadText("/etc/os-release");
        if (!text) text = ReadText("/usr/lib/os-release");
        r.pretty_name = text ? PrettyNameFromOsRelease(*text) : std::string{};
        if (r.pretty_name.empty()) r.pretty_name = "Linux";
        utsname u{};
        if (::uname(&u) == 0) {
            r.machine = u.machine;
            r.kernel = u.release;
        }
        return r;
    }
};

}  // namespace

std::unique_ptr<OsVersionSource> MakeNativeOsVersion() { return std::make_unique<LinuxOsVersion>(); }

}  // namespace bw::platform
