// The Linux host: its release name and kernel, in the report's code page.
#include <sys/utsname.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/backends.h"
#include "platform/os_release.h"

namespace bw::platform {
namespace {

std::optional<std::string> ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LinuxOsVersion final : public OsVersionSource {
public:
    explicit LinuxOsVersion(const NativeSettings& settings)
        : root_(settings.root), code_page_(settings.text_code_page) {}

    std::optional<VersionRecord> Version() override { return std::nullopt; }
    std::optional<std::uint16_t> NativeArchitecture() override { return std::nullopt; }
    int SystemMetric(int) override { return 0; }
    // Asked only of a Windows version record, which this host never gives.
    std::optional<std::string> CaptureVer() override { return std::nullopt; }
    bool IsWine() override { return false; }
    std::optional<LinuxRelease> Linux() override {
        LinuxRelease r;
        auto text = ReadText(root_ / "etc/os-release");
        if (!text) text = ReadText(root_ / "usr/lib/os-release");
        r.pretty_name = text ? Utf8ToAnsi(PrettyNameFromOsRelease(*text), code_page_) : std::string{};
        if (r.pretty_name.empty()) r.pretty_name = "Linux";
        utsname u{};
        if (::uname(&u) == 0) {
            r.machine = Utf8ToAnsi(u.machine, code_page_);
            r.kernel = Utf8ToAnsi(u.release, code_page_);
        }
        return r;
    }

private:
    const std::filesystem::path root_;
    const AnsiCodePage code_page_;
};

}  // namespace

std::unique_ptr<OsVersionSource> MakeNativeOsVersion(const NativeSettings& settings) {
    return std::make_unique<LinuxOsVersion>(settings);
}

}  // namespace bw::platform
