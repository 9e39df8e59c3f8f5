// The report's questions about the firmware, the installation, the video adapter and the disks,
// answered by each platform in its own terms: Windows from its registry, display devices and storage
// requests (registry_answers.h), Linux from the DMI identity files, the root file system, DRM and
// sysfs, a recording from what it holds.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/machine_text.h"

namespace bw::platform {

// Who made the firmware and which it is, in one of two forms.
struct FirmwareIdentity {
    // Its vendor, version and release date (the NT family's BIOS key; Linux's identity files).
    struct Named {
        std::optional<MachineText> vendor, version, release_date;
        friend bool operator==(const Named&, const Named&) = default;
    };
    // The older form: the version as lines and the date (the NT family's system key).
    struct Listed {
        std::optional<std::vector<MachineText>> version_lines;  // absent: no version value, or an empty one
        std::optional<MachineText> date;
        friend bool operator==(const Listed&, const Listed&) = default;
    };
    std::optional<Named> named;    // where it is given, the other form is not asked
    std::optional<Listed> listed;
    friend bool operator==(const FirmwareIdentity&, const FirmwareIdentity&) = default;
};

struct VideoAdapter {
    MachineText name;                          // display device 0's adapter
    std::optional<std::uint64_t> memory_bytes;  // where the system states it
    std::vector<DisplayMode> modes;            // in enumeration order
    friend bool operator==(const VideoAdapter&, const VideoAdapter&) = default;
};

// A fixed disk: what its driver or its IDENTIFY answer names, and its figures.
struct DiskAnswer {
    unsigned drive = 0;                   // 0 to 15, in the system's order
    std::string device;                   // the system's name for it ("nvme0n1"); empty where it has none
    std::optional<MachineText> vendor;    // the maker as the driver names it
    MachineText model;
    std::optional<MachineText> revision;  // the driver's revision text
    std::optional<MachineText> firmware;  // the firmware revision the drive itself states (IDENTIFY)
    std::optional<MachineText> serial;
    std::int64_t size_bytes = 0;
    std::uint64_t buffer_bytes = 0;
    friend bool operator==(const DiskAnswer&, const DiskAnswer&) = default;
};

class MachineAnswers {
public:
    virtual ~MachineAnswers() = default;
    virtual FirmwareIdentity Firmware() = 0;
    // When the system was installed, in seconds from 1970 (UTC); absent where it is not known.
    virtual std::optional<std::uint64_t> InstallTime() = 0;
    // Absent without a display adapter.
    virtual std::optional<VideoAdapter> Video() = 0;
    // The fixed disks, in the system's order; absent only where a system cannot say.
    virtual std::optional<std::vector<DiskAnswer>> Disks() = 0;
};

}  // namespace bw::platform
