/*
 * Builds disk records in two passes. GetDisksInfo lists the fixed drives from their storage
 * descriptors; GetDiskIdentify then overwrites one entry with decoded ATA IDENTIFY words, finding
 * the drive by the number stored in that entry. The second call therefore needs the list the first
 * one left.
 */
#include "probes/disks_info.h"

#include "base/ascii.h"
#include "platform/disk_requests.h"
#include "platform/little_endian.h"
#include "platform/storage_descriptor.h"

namespace bw::probes {

IdentifyWords WordsOf(std::span<const std::uint8_t> identify) {
    IdentifyWords w{};
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = platform::ReadU16(identify, 2 * i);
    return w;
}

std::string IdentifyText(const IdentifyWords& w, unsigned first, unsigned last) {
    std::string t;
    for (unsigned i = first; i <= last && i < w.size(); ++i) {
        // ATA packs two characters per word, first one high: 0x4142 gives "AB".
        t.push_back(static_cast<char>(w[i] >> 8));
        t.push_back(static_cast<char>(w[i] & 0xFF));
    }
    while (t.size() > 1 && base::IsAsciiBlank(static_cast<unsigned char>(t.back()))) t.pop_back();
    // Words that are all zero therefore give an empty text.
    if (auto nul = t.find('\0'); nul != std::string::npos) t.resize(nul);
    return t;
}

// With w[83] bit 10 clear, w[60] = 0 and w[61] = 1 make 65536 sectors, so 33554432 bytes.
std::int64_t IdentifyDiskSize(const IdentifyWords& w) {
    std::uint64_t sectors;
    if (w[83] & 0x0400)
        sectors = std::uint64_t{w[100]} | std::uint64_t{w[101]} << 16 | std::uint64_t{w[102]} << 32 |
                  std::uint64_t{w[103]} << 48;
    else
        sectors = std::uint64_t{w[60]} | std::uint64_t{w[61]} << 16;
    return static_cast<std::int64_t>(sectors * 512);  // unsigned: a wild count wraps, never traps
}

tresults_dv RecordFromIdentify(const IdentifyWords& w, unsigned drive) {
    tresults_dv r;
    r.product_id = IdentifyText(w, 27, 46);
    r.serial_number = IdentifyText(w, 10, 19);
    r.firmware_rev = IdentifyText(w, 23, 26);
    r.buffer_size = std::int64_t{w[21]} * 512;
    // Bit 7 is tested first, so 0x00C0 reads "Removable".
    r.media_type = (w[0] & 0x80) ? "Removable" : (w[0] & 0x40) ? "Fixed" : "Unknown";
    r.disk_size = IdentifyDiskSize(w);
    r.drive = drive;
    return r;
}

bool GetDisksInfo(platform::DiskAccess& access, tresults_array_dv& disks) {
    disks.clear();
    for (unsigned d = 0; d < platform::kMaxDrives; ++d) {
        auto drive = access.Open(d);
        if (!drive) continue;
        auto descriptor = drive->StorageDescriptor();
        if (!descriptor) continue;
        const std::span<const std::uint8_t> s(*descriptor);
        const auto fields = platform::disk_requests::ReadDescriptor(s);
        // Skipped drives leave no gap: if drive 0 is removable, drive 1 can land at index 0.
        if (fields.removable) continue;
        tresults_dv r;
        r.vendor_id = platform::DescriptorText(s, fields.vendor, false);
        r.product_id = platform::DescriptorText(s, fields.product, false);
        r.product_revision = platform::DescriptorText(s, fields.revision, false);
        r.serial_number = platform::DescriptorText(s, fields.serial, true);
        r.drive = d;
        // A drive that gives no size is still listed, with disk_size 0.
        if (auto size = drive->Size()) r.disk_size = *size;
        disks.push_back(std::move(r));
    }
    return !disks.empty();
}

bool GetDiskIdentify(platform::DiskAccess& access, tresults_array_dv& disks, std::size_t index) {
    if (index >= disks.size()) return false;
    unsigned drive = disks[index].drive;
    auto data = access.Identify(drive);
    if (!data) return false;
    // The whole record is replaced: vendor_id and product_revision become empty, and the size now
    // comes from the sector count.
    disks[index] = RecordFromIdentify(WordsOf(*data), drive);
    return true;
}

}  // namespace bw::probes
