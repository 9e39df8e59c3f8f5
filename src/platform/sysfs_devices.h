// Linux's device answers as they stand in sysfs, read with plain file access so that the walk can be
// tried on a copied tree: the first DRM display adapter and the firmware's BIOS texts.
#pragma once
#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/ansi_code_page.h"
#include "platform/display.h"
#include "platform/registry.h"

namespace bw::platform::sysfs {

struct DrmAdapter {
    std::string name;                        // from the PCI ids database, or the driver's name
    std::vector<DisplayMode> modes;          // connected connectors' modes, in sysfs order
    std::optional<std::uint64_t> vram_bytes; // where the driver exposes its video-memory size
};

// The file's text without its trailing line break; empty when it cannot be read.
std::optional<std::string> ReadText(const std::filesystem::path& file);

// "<vendor> <device>" from a pci.ids stream; empty when the vendor is not listed.
std::optional<std::string> PciName(std::istream& ids, unsigned vendor, unsigned device);

// The lowest-numbered cardN under drm_class (normally /sys/class/drm) that has a device.
std::optional<DrmAdapter> FirstDrmAdapter(const std::filesystem::path& drm_class,
                                          std::span<const std::filesystem::path> pci_ids_files);

// BIOSVendor, BIOSVersion, BIOSReleaseDate as text values, from the dmi id folder
// (normally /sys/class/dmi/id); only the files that can be read, their UTF-8 in the code page.
std::map<std::string, RegValue> DmiBiosValues(const std::filesystem::path& dmi_id, AnsiCodePage code_page);

// A text value as the registry holds it: the bytes and one terminating zero.
RegValue TextValue(std::string_view text);
RegValue DwordValue(std::uint32_t value);

}  // namespace bw::platform::sysfs
