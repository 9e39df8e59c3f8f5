// The registry values the report reads, answered from their Linux homes.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "platform/backends.h"
#include "platform/linux/shared_readings_linux.h"
#include "platform/reads.h"
#include "platform/registry_map.h"
#include "platform/sysfs_devices.h"

namespace bw::platform {
namespace {

// The registry compares key paths without regard to letter case.
bool IsKey(std::string_view path, std::string_view key) {
    while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
    return base::EqualsIgnoringAsciiCase(path, key);
}

// The root file system's birth time stands for the Windows install date.
std::optional<std::uint32_t> RootBirthTime(const std::filesystem::path& root) {
    struct statx sx {};
    if (statx(AT_FDCWD, root.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME)) return std::nullopt;
    if (sx.stx_btime.tv_sec <= 0 || sx.stx_btime.tv_sec > 0xFFFFFFFFLL) return std::nullopt;
    return static_cast<std::uint32_t>(sx.stx_btime.tv_sec);
}

// The registry keys the report reads, answered from their Linux homes. A key exists when its
// Linux home does; the OS naming keys have no Linux counterpart and cannot be opened.
class LinuxRegistry final : public Registry {
public:
    explicit LinuxRegistry(const NativeSettings& settings)
        : root_(settings.root), shared_(SharedOf(settings)) {}

    std::unique_ptr<RegistryKey> OpenLocalMachine(std::string_view path) override {
        if (IsKey(path, reads::kBiosKey)) {
            if (!shared_->HasDmiIdentityFolder()) return nullptr;
            return std::make_unique<MapRegistryKey>(sysfs::DmiBiosValues(
                [this](std::string_view name) { return shared_->DmiIdentityFile(name); }, AnsiCodePage::Utf8));
        }
        if (IsKey(path, reads::kCurrentVersionKey)) {
            RegistryValues v;
            if (auto t = RootBirthTime(root_)) v[std::string(reads::kInstallDate)] = sysfs::DwordValue(*t);
            return std::make_unique<MapRegistryKey>(std::move(v));
        }
        if (IsKey(path, reads::kWinSatKey)) {
            const auto& adapter = shared_->DisplayAdapter();
            if (!adapter || !adapter->vram_bytes) return nullptr;
            // The value is 32-bit; larger memories read as the largest figure it can hold.
            auto bytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(*adapter->vram_bytes, 0xFFFFFFFFu));
            return std::make_unique<MapRegistryKey>(RegistryValues{{std::string(reads::kVideoMemorySize), sysfs::DwordValue(bytes)}});
        }
        return nullptr;
    }

private:
    const std::filesystem::path root_;
    const std::shared_ptr<SharedReadings> shared_;
};

}  // namespace

std::unique_ptr<Registry> MakeNativeRegistry(const NativeSettings& settings) {
    return std::make_unique<LinuxRegistry>(settings);
}

}  // namespace bw::platform
