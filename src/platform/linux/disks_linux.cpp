// Physical disks from sysfs: whole-disk block devices with a `device` link, in name order, the first
// sixteen being drives 0 to 15, with the texts each driver shows every user (model, revision, serial)
// in the UTF-8 they are in. Where the drive answers ATA IDENTIFY — through SG_IO (ATA PASS-THROUGH 16),
// else from the ATA information page the SCSI layer keeps of an ATA disk — its answer names it.
#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>

#include "base/ascii.h"
#include "platform/ata_identify.h"
#include "platform/backends.h"
#include "platform/linux/ata_pass_through.h"
#include "platform/linux/disks_linux.h"
#include "platform/linux/shared_readings_linux.h"
#include "platform/null_backends.h"

namespace bw::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSkippedPrefixes[] = {"loop", "ram", "zram", "dm-", "md", "sr", "fd", "nbd"};

std::optional<std::string> ReadSysfs(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::string t(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    while (!t.empty() && (t.back() == '\n' || t.back() == '\0')) t.pop_back();
    return t;
}

// Where each driver keeps its texts, first found first taken: SCSI and ATA disks (vendor, model,
// rev, the serial in the unit serial number page), NVMe (model, firmware_rev, serial), virtio
// (serial only, beside the disk), MMC and SD cards (name, fwrev, serial).
constexpr std::string_view kModelFiles[] = {"device/model", "device/name"};
constexpr std::string_view kRevisionFiles[] = {"device/rev", "device/firmware_rev", "device/fwrev"};
constexpr std::string_view kSerialFiles[] = {"device/serial", "serial"};

// The ATA information VPD page (0x89): the IDENTIFY DEVICE answer (command 0xEC at byte 56) at
// bytes 60 to 571.
constexpr std::size_t kAtaPageCommandAt = 56, kAtaPageIdentifyAt = 60;
constexpr std::uint8_t kAtaPageCode = 0x89, kIdentifyDeviceCommand = 0xEC;

// The serial of a SCSI device from its unit serial number page (0x80): 4 header bytes, then the text.
std::optional<std::string> VpdSerial(const fs::path& device) {
    auto page = ReadSysfs(device / "vpd_pg80");
    if (!page || page->size() < 4) return std::nullopt;
    std::size_t len = static_cast<unsigned char>((*page)[3]);
    return page->substr(4, len);
}

std::optional<std::string> FirstOf(const fs::path& base, std::span<const std::string_view> files) {
    for (const std::string_view file : files)
        if (auto text = ReadSysfs(base / file)) return text;
    return std::nullopt;
}

// A binary sysfs file whole, as the kernel hands it (nothing trimmed), up to `cap` bytes.
std::optional<std::vector<std::uint8_t>> ReadBinary(const fs::path& p, std::size_t cap) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(cap);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(cap));
    if (in.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::optional<std::vector<std::uint8_t>> AtaPageIdentify(const fs::path& device) {
    auto page = ReadBinary(device / "vpd_pg89", kAtaPageIdentifyAt + kIdentifySize);
    if (!page || page->size() < kAtaPageIdentifyAt + kIdentifySize || (*page)[1] != kAtaPageCode ||
        (*page)[kAtaPageCommandAt] != kIdentifyDeviceCommand)
        return std::nullopt;
    return std::vector<std::uint8_t>(page->begin() + kAtaPageIdentifyAt, page->end());
}

// A disk whose driver names no model (virtio) hangs off a PCI function: its name in the PCI ids
// database stands for the model ("Virtio 1.0 block device").
std::optional<std::string> PciModel(const fs::path& device, sysfs::PciIdsDatabase& pci_ids) {
    const fs::path function = device / "..";
    std::error_code ec;
    if (fs::read_symlink(function / "subsystem", ec).filename() != "pci" || ec) return std::nullopt;
    const auto ids = sysfs::PciDeviceIds(function);
    const auto text = pci_ids.Text();
    if (!ids || !text) return std::nullopt;
    return sysfs::PciLookup(*text, ids->first, ids->second).device;
}

std::vector<std::string> WholeDisks(const fs::path& block) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(block, ec)) {
        std::string name = e.path().filename().string();
        if (std::any_of(std::begin(kSkippedPrefixes), std::end(kSkippedPrefixes),
                        [&](std::string_view p) { return name.starts_with(p); }))
            continue;
        // An eMMC's boot and replay-protected areas show as block devices of their own
        // (mmcblk0boot0, mmcblk0rpmb) beside the card itself: they are parts of that one disk.
        if (name.starts_with("mmcblk") &&
            (name.find("boot") != std::string::npos || name.find("rpmb") != std::string::npos))
            continue;
        std::error_code link_ec;
        if (!fs::exists(e.path() / "device", link_ec)) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    if (names.size() > kMaxDrives) names.resize(kMaxDrives);
    return names;
}

// A driver's text as the report takes it: blanks at its ends dropped, made well-formed.
std::optional<MachineText> Text(const std::optional<std::string>& utf8) {
    if (!utf8) return std::nullopt;
    std::string_view t(*utf8);
    while (!t.empty() && base::IsAsciiBlank(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
    while (!t.empty() && base::IsAsciiBlank(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    return MachineText{Utf8ToAnsi(t, AnsiCodePage::Utf8), TextEncoding::Utf8};
}

std::optional<std::int64_t> Size(const fs::path& base) {
    auto blocks = ReadSysfs(base / "size");
    std::int64_t n = 0;
    if (!blocks || std::from_chars(blocks->data(), blocks->data() + blocks->size(), n).ec != std::errc{})
        return std::nullopt;
    return n * 512;
}

DiskAnswer Disk(const fs::path& base, const fs::path& dev, unsigned drive, sysfs::PciIdsDatabase& pci_ids) {
    const fs::path device = base / "device";
    DiskAnswer disk;
    disk.drive = drive;
    disk.device = base.filename().string();
    disk.size_bytes = Size(base).value_or(0);
    auto identify = AtaIdentify((dev / disk.device).string());
    if (!identify) identify = AtaPageIdentify(device);
    if (identify) {
        IdentifiedDrive identified = DecodeIdentify(WordsOf(*identify));
        const auto ascii = [](std::string bytes) { return MachineText{std::move(bytes), TextEncoding::CodePage}; };
        disk.model = ascii(std::move(identified.model));
        disk.serial = ascii(std::move(identified.serial));
        disk.firmware = ascii(std::move(identified.firmware));
        disk.buffer_bytes = static_cast<std::uint64_t>(identified.buffer_bytes);
        disk.size_bytes = identified.size_bytes;
        return disk;
    }
    disk.serial = Text(FirstOf(base, kSerialFiles));
    if (!disk.serial) disk.serial = Text(VpdSerial(device));
    // Bus drivers such as virtio put a numeric bus id ("0x1af4") in `vendor`: no maker text.
    disk.vendor = Text(ReadSysfs(device / "vendor"));
    if (disk.vendor && disk.vendor->bytes.starts_with("0x")) disk.vendor.reset();
    auto model = FirstOf(base, kModelFiles);
    if (!model) model = PciModel(device, pci_ids);
    if (auto text = Text(model)) disk.model = std::move(*text);
    disk.revision = Text(FirstOf(base, kRevisionFiles));
    return disk;
}

}  // namespace

std::vector<DiskAnswer> LinuxFixedDisks(const NativeSettings& settings, sysfs::PciIdsDatabase& pci_ids) {
    const fs::path block = fs::path(settings.root) / "sys/block", dev = fs::path(settings.root) / "dev";
    std::vector<DiskAnswer> disks;
    const std::vector<std::string> names = WholeDisks(block);
    for (unsigned drive = 0; drive < names.size(); ++drive) {
        if (ReadSysfs(block / names[drive] / "removable").value_or("0") == "1") continue;
        disks.push_back(Disk(block / names[drive], dev, drive, pci_ids));
    }
    return disks;
}

// The disks are answered in their own terms (LinuxFixedDisks): there are no storage requests.
std::unique_ptr<DiskAccess> MakeNativeDisks(const NativeSettings&) { return std::make_unique<NullDisks>(); }

}  // namespace bw::platform
