// Linux's device answers as they stand in sysfs, read with plain file access so that the walk can be
// tried on a copied tree: the display adapter (the first DRM adapter, else the first PCI display
// controller), the PCI ids database that names devices, and the firmware's BIOS texts.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "platform/answers.h"
#include "platform/display.h"

namespace bw::platform::sysfs {

struct DrmAdapter {
    std::string name;                        // from the PCI ids database, or the driver's name
    std::vector<DisplayMode> modes;          // connected connectors' modes, in sysfs order
    std::optional<std::uint64_t> vram_bytes; // where the driver exposes its video-memory size
};

// The file's text without its trailing line break; empty when it cannot be read.
std::optional<std::string> ReadText(const std::filesystem::path& file);

// What pci.ids lists of one device: its vendor's name, and the device's own where it is listed.
struct PciListing {
    std::optional<std::string> vendor, device;
};
PciListing PciLookup(std::string_view ids, unsigned vendor, unsigned device);

// "<vendor> <device>" from a pci.ids text ("<vendor> device <id>" for a device the vendor's block
// does not list); empty when the vendor is not listed.
std::optional<std::string> PciName(std::string_view ids, unsigned vendor, unsigned device);
std::optional<std::string> PciName(std::istream& ids, unsigned vendor, unsigned device);

// A file's bytes as a platform holds them (mapped, or copied), alive as long as the owner is.
struct HeldText {
    std::shared_ptr<const void> owner;
    std::string_view text;
};
// The file whole, or empty when it is no regular file, cannot be read or is past `cap` bytes.
using TextLoader = std::function<std::optional<HeldText>(const std::filesystem::path& file, std::size_t cap)>;
// The loader of plain file access: a copy.
std::optional<HeldText> CopyOfFile(const std::filesystem::path& file, std::size_t cap);

// The PCI id database, loaded from the first of its files that opens, when first asked and once.
class PciIdsDatabase {
public:
    explicit PciIdsDatabase(std::vector<std::filesystem::path> files, TextLoader load = CopyOfFile)
        : files_(std::move(files)), load_(std::move(load)) {}
    // Empty when no file opens; the database then names nothing.
    std::optional<std::string_view> Text();

private:
    std::vector<std::filesystem::path> files_;
    TextLoader load_;
    bool read_ = false;
    std::optional<HeldText> held_;
};

// Where pci.ids stands below a root: Debian's pci.ids package puts it under misc (hwdata only links
// to it there); other distributions' hwdata keeps the file itself.
std::vector<std::filesystem::path> PciIdsFiles(const std::filesystem::path& root);

// A PCI device's vendor and device numbers from its sysfs folder; empty when either is unreadable.
std::optional<std::pair<unsigned, unsigned>> PciDeviceIds(const std::filesystem::path& device);

// The lowest-numbered cardN under drm_class (normally /sys/class/drm) that has a device.
std::optional<DrmAdapter> FirstDrmAdapter(const std::filesystem::path& drm_class, PciIdsDatabase& ids);

// The first device of class 0x03xxxx (display controller) under pci_devices (normally
// /sys/bus/pci/devices), in address order: named, without modes or memory.
std::optional<DrmAdapter> FirstPciDisplay(const std::filesystem::path& pci_devices, PciIdsDatabase& ids);

// A DMI identity file's text by name ("bios_vendor"), empty when it cannot be read.
using IdentityFile = std::function<std::optional<std::string>(std::string_view name)>;

// The firmware's vendor, version and date from the DMI identity files (normally /sys/class/dmi/id):
// those that can be read, in their UTF-8, made well-formed.
FirmwareIdentity::Named DmiFirmware(const IdentityFile& file);

}  // namespace bw::platform::sysfs
