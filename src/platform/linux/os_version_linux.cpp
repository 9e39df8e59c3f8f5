// The Linux host: its release name and kernel, in the report's code page.
#include <filesystem>

#include "platform/backends.h"
#include "platform/linux/shared_readings_linux.h"
#include "platform/linux/small_file_linux.h"
#include "platform/os_release.h"

namespace bw::platform {
namespace {

std::optional<std::string> ReadText(const std::filesystem::path& path) { return posix::ReadSmallFile(path.string()); }

class LinuxOsVersion final : public OsVersionSource {
public:
    explicit LinuxOsVersion(const NativeSettings& settings)
        : root_(settings.root), shared_(SharedOf(settings)), code_page_(settings.text_code_page) {}

    std::optional<VersionRecord> Version() override { return std::nullopt; }
    std::optional<std::uint16_t> NativeArchitecture() override { return std::nullopt; }
    int SystemMetric(int) override { return 0; }
    // Asked only of a Windows version record, which this host never gives.
    std::optional<std::string> CaptureVer() override { return std::nullopt; }
    bool IsWine() override { return false; }
    // Asked by the run for the report's form and again for its last line: read once.
    std::optional<LinuxRelease> Linux() override {
        if (!release_) release_ = Read();
        return release_;
    }

private:
    LinuxRelease Read() {
        LinuxRelease r;
        auto text = ReadText(root_ / "etc/os-release");
        if (!text) text = ReadText(root_ / "usr/lib/os-release");
        r.pretty_name = text ? Utf8ToAnsi(PrettyNameFromOsRelease(*text), code_page_) : std::string{};
        if (r.pretty_name.empty()) r.pretty_name = "Linux";
        if (const auto& kernel = shared_->Kernel()) {
            r.machine = Utf8ToAnsi(kernel->machine, code_page_);
            r.kernel = Utf8ToAnsi(kernel->release, code_page_);
        }
        return r;
    }

    const std::filesystem::path root_;
    const std::shared_ptr<SharedReadings> shared_;
    const AnsiCodePage code_page_;
    std::optional<LinuxRelease> release_;
};

}  // namespace

std::unique_ptr<OsVersionSource> MakeNativeOsVersion(const NativeSettings& settings) {
    return std::make_unique<LinuxOsVersion>(settings);
}

}  // namespace bw::platform
