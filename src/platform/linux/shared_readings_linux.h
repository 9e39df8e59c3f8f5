// What several Linux backends of one platform read of the host: read when first asked, once, and
// shared by them. The display adapter serves the display and the video-memory value; the kernel's
// names the computer name and the operating-system line; the DMI identity files the table that
// stands in for the firmware's and the BIOS texts.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/sysfs_devices.h"

namespace bw::platform {

struct KernelNames {
    std::string node, machine, release;  // as uname gives them, UTF-8
};

class SharedReadings {
public:
    explicit SharedReadings(const NativeSettings& settings);

    // Empty when uname fails.
    const std::optional<KernelNames>& Kernel();
    // One identity file's text without its line break, UTF-8; empty when it cannot be read, and
    // without trying when the identity folder does not exist.
    std::optional<std::string> DmiIdentityFile(std::string_view name);
    bool HasDmiIdentityFolder();
    // The first DRM adapter, else the first PCI display controller.
    const std::optional<sysfs::DrmAdapter>& DisplayAdapter();
    sysfs::PciIdsDatabase& PciIds() { return pci_ids_; }

private:
    const std::filesystem::path root_, dmi_id_;
    sysfs::PciIdsDatabase pci_ids_;
    std::optional<std::optional<KernelNames>> kernel_;
    std::optional<bool> dmi_folder_;
    std::map<std::string, std::optional<std::string>, std::less<>> dmi_files_;
    std::optional<std::optional<sysfs::DrmAdapter>> adapter_;
};

// The platform's shared readings, or readings of its own for a backend made alone.
std::shared_ptr<SharedReadings> SharedOf(const NativeSettings& settings);

}  // namespace bw::platform
