/*
 * Reads facts about the host on first request and keeps the answers, failures included, for later
 * ones. Backends given the same settings.shared use one object and so one set of answers. File
 * lookups start from the settings' root, whereas the kernel's names come from the running system
 * through uname.
 */
#include "platform/linux/shared_readings_linux.h"

#include <sys/utsname.h>

#include <system_error>

#include "platform/backends.h"
#include "platform/linux/mapped_file_linux.h"
#include "platform/linux/small_file_linux.h"

namespace bw::platform {

// The later members are built from root_, so it must stay declared first.
SharedReadings::SharedReadings(const NativeSettings& settings)
    : root_(settings.root), dmi_id_(root_ / "sys/class/dmi/id"), pci_ids_(sysfs::PciIdsFiles(root_), posix::MappedText) {}

const std::optional<KernelNames>& SharedReadings::Kernel() {
    // The outer optional tells whether uname was asked, the inner whether it answered. Assigning a
    // plain nullopt would empty the outer one and repeat the call each time.
    if (!kernel_) {
        utsname u{};
        if (::uname(&u) == 0)
            kernel_.emplace(KernelNames{u.nodename, u.machine, u.release});
        else
            kernel_.emplace(std::nullopt);
    }
    return *kernel_;
}

bool SharedReadings::HasDmiIdentityFolder() {
    if (!dmi_folder_) {
        std::error_code ec;
        // With the error code, a path that cannot be examined gives false instead of throwing.
        dmi_folder_ = std::filesystem::is_directory(dmi_id_, ec);
    }
    return *dmi_folder_;
}

std::optional<std::string> SharedReadings::DmiIdentityFile(std::string_view name) {
    if (!HasDmiIdentityFolder()) return std::nullopt;
    if (const auto it = dmi_files_.find(name); it != dmi_files_.end()) return it->second;
    // Only a regular file is read: a FIFO put in a made-up tree must not hold the run.
    auto text = posix::ReadSmallFile((dmi_id_ / name).string());
    while (text && !text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
    // An unreadable file is stored as nullopt, so it is not tried again.
    dmi_files_.emplace(std::string(name), text);
    return text;
}

const std::optional<sysfs::DrmAdapter>& SharedReadings::DisplayAdapter() {
    if (!adapter_) {
        auto adapter = sysfs::FirstDrmAdapter(root_ / "sys/class/drm", pci_ids_);
        if (!adapter) adapter = sysfs::FirstPciDisplay(root_ / "sys/bus/pci/devices", pci_ids_);
        // Wrapped even when empty, so a host without an adapter is searched only once.
        adapter_.emplace(std::move(adapter));
    }
    return *adapter_;
}

std::shared_ptr<SharedReadings> SharedOf(const NativeSettings& settings) {
    // Without shared readings each call makes a separate object, with its own caches.
    return settings.shared ? settings.shared : std::make_shared<SharedReadings>(settings);
}

std::shared_ptr<SharedReadings> MakeSharedReadings(const NativeSettings& settings) {
    return std::make_shared<SharedReadings>(settings);
}

}  // namespace bw::platform
