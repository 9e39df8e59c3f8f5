// The Linux host: its release name and kernel, in the UTF-8 they are written in.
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
        : root_(settings.root), shared_(SharedOf(settings)) {}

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
        const auto value = [&](std::string_view key) {
            return text ? Utf8ToAnsi(OsReleaseValue(*text, key), AnsiCodePage::Utf8) : std::string{};
        };
        r.pretty_name = value("PRETTY_NAME");
        if (r.pretty_name.empty()) r.pretty_name = "Linux";
        r.id = value("ID");
        r.version_id = value("VERSION_ID");
        if (const auto& kernel = shared_->Kernel()) {
            r.machine = Utf8ToAnsi(kernel->machine, AnsiCodePage::Utf8);
            r.kernel = Utf8ToAnsi(kernel->release, AnsiCodePage::Utf8);
        }
        return r;
    }

    const std::filesystem::path root_;
    const std::shared_ptr<SharedReadings> shared_;
    std::optional<LinuxRelease> release_;
};

}  // namespace

std::unique_ptr<OsVersionSource> MakeNativeOsVersion(const NativeSettings& settings) {
    return std::make_unique<LinuxOsVersion>(settings);
}

}  // namespace bw::platform
