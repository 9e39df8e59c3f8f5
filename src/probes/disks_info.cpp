#include "probes/disks_info.h"

#include "platform/disk_requests.h"
#include "platform/storage_descriptor.h"

namespace bw::probes {

tresults_dv RecordFromIdentify(const IdentifyWords& w, unsigned drive) {
    platform::IdentifiedDrive identified = platform::DecodeIdentify(w);
    tresults_dv r;
    r.product_id = std::move(identified.model);
    r.serial_number = std::move(identified.serial);
    r.firmware_rev = std::move(identified.firmware);
    r.buffer_size = identified.buffer_bytes;
    r.media_type = (w[0] & 0x80) ? "Removable" : (w[0] & 0x40) ? "Fixed" : "Unknown";
    r.disk_size = identified.size_bytes;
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
