// The firmware, installation, video and disk answers from Linux's own sources: the DMI identity
// files, the root file system's birth time, the display adapter DRM or PCI names, and sysfs's disks.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/backends.h"
#include "platform/linux/disks_linux.h"
#include "platform/linux/shared_readings_linux.h"
#include "platform/sysfs_devices.h"

namespace bw::platform {
namespace {

// The root file system was made when the system was installed.
std::optional<std::uint64_t> RootBirthTime(const std::filesystem::path& root) {
    struct statx sx {};
    if (statx(AT_FDCWD, root.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME)) return std::nullopt;
    if (sx.stx_btime.tv_sec <= 0) return std::nullopt;
    return static_cast<std::uint64_t>(sx.stx_btime.tv_sec);
}

class LinuxAnswers final : public MachineAnswers {
public:
    explicit LinuxAnswers(const NativeSettings& settings)
        : settings_(settings), root_(settings.root), shared_(SharedOf(settings)) {}

    // The identity files name the firmware where their folder stands, even with none of them readable.
    FirmwareIdentity Firmware() override {
        FirmwareIdentity identity;
        if (shared_->HasDmiIdentityFolder())
            identity.named = sysfs::DmiFirmware([this](std::string_view name) { return shared_->DmiIdentityFile(name); });
        return identity;
    }

    std::optional<std::uint64_t> InstallTime() override { return RootBirthTime(root_); }

    // The PCI ids database is UTF-8; its text is handed up well-formed.
    std::optional<VideoAdapter> Video() override {
        std::optional<VideoAdapter> video;
        if (const auto& adapter = shared_->DisplayAdapter()) {
            video.emplace();
            video->name = {Utf8ToAnsi(adapter->name, AnsiCodePage::Utf8), TextEncoding::Utf8};
            video->memory_bytes = adapter->vram_bytes;
            video->modes = adapter->modes;
        }
        return video;
    }

    std::optional<std::vector<DiskAnswer>> Disks() override { return LinuxFixedDisks(settings_, shared_->PciIds()); }

private:
    const NativeSettings settings_;
    const std::filesystem::path root_;
    const std::shared_ptr<SharedReadings> shared_;
};

}  // namespace

std::unique_ptr<MachineAnswers> MakeNativeAnswers(const NativeSettings& settings) {
    return std::make_unique<LinuxAnswers>(settings);
}

}  // namespace bw::platform
