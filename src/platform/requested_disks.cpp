#include "platform/requested_disks.h"

#include <span>

#include "platform/disk_requests.h"
#include "platform/storage_descriptor.h"

namespace bw::platform {

DiskAnswer DiskFromIdentify(const IdentifyWords& w, unsigned drive, TextEncoding texts) {
    IdentifiedDrive identified = DecodeIdentify(w);
    return {.drive = drive,
            .device = {},
            .vendor = std::nullopt,
            .model = {std::move(identified.model), texts},
            .revision = std::nullopt,
            .firmware = MachineText{std::move(identified.firmware), texts},
            .serial = MachineText{std::move(identified.serial), texts},
            .size_bytes = identified.size_bytes,
            .buffer_bytes = static_cast<std::uint64_t>(identified.buffer_bytes)};
}

std::vector<DiskAnswer> RequestedDisks(DiskAccess& access, TextEncoding texts, bool windows_names) {
    const auto text = [&](std::string bytes) { return MachineText{std::move(bytes), texts}; };
    std::vector<DiskAnswer> disks;
    for (unsigned d = 0; d < kMaxDrives; ++d) {
        auto drive = access.Open(d);
        if (!drive) continue;
        auto descriptor = drive->StorageDescriptor();
        if (!descriptor) continue;
        const std::span<const std::uint8_t> s(*descriptor);
        const auto fields = disk_requests::ReadDescriptor(s);
        if (fields.removable) continue;
        DiskAnswer disk{.drive = d,
                        .device = {},
                        .vendor = text(DescriptorText(s, fields.vendor, false)),
                        .model = text(DescriptorText(s, fields.product, false)),
                        .revision = text(DescriptorText(s, fields.revision, false)),
                        .firmware = std::nullopt,
                        .serial = text(DescriptorText(s, fields.serial, true))};
        if (auto size = drive->Size()) disk.size_bytes = *size;
        disks.push_back(std::move(disk));
    }
    // IDENTIFY is asked once every descriptor is in, on a device opened anew for reading and writing.
    for (DiskAnswer& disk : disks) {
        if (auto data = access.Identify(disk.drive)) disk = DiskFromIdentify(WordsOf(*data), disk.drive, texts);
        if (windows_names) disk.device = WindowsDrivePath(disk.drive);
    }
    return disks;
}

}  // namespace bw::platform
