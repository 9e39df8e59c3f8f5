// Recording of the disks (the descriptor's raw texts, the size, the IDENTIFY data) and of the
// operating-system answers.
#include "platform/storage_descriptor.h"
#include "record/record.h"

namespace bw::snapshot {
namespace {

constexpr int kRecordedMetrics[] = {86, 87, 88, 89};

}  // namespace

void RecordOsAndDisks(platform::Platform& live, Machine& out) {
    std::vector<DiskRecord> disks;
    for (unsigned d = 0; d < platform::kMaxDrives; ++d) {
        auto drive = live.disks.Open(d);
        if (!drive) continue;
        DiskRecord r;
        r.drive = d;
        if (auto desc = drive->StorageDescriptor()) {
            std::span<const std::uint8_t> s(*desc);
            StorageDescriptorTexts t;
            t.removable = s.size() > platform::kRemovableMediaOffset && s[platform::kRemovableMediaOffset] != 0;
            t.vendor = platform::RawDescriptorText(s, platform::DescriptorField(s, platform::kVendorIdOffset));
            t.product = platform::RawDescriptorText(s, platform::DescriptorField(s, platform::kProductIdOffset));
            t.revision = platform::RawDescriptorText(s, platform::DescriptorField(s, platform::kProductRevisionOffset));
            t.serial = platform::RawDescriptorText(s, platform::DescriptorField(s, platform::kSerialNumberOffset));
            r.descriptor = std::move(t);
        }
        r.size = drive->Size();
        drive.reset();
        r.identify = live.disks.Identify(d);
        disks.push_back(std::move(r));
    }
    out.json.disks = std::move(disks);

    OsRecord os;
    if (auto release = live.os.Linux()) {
        os.linux_release = std::move(release);
    } else {
        os.version = live.os.Version();
        os.architecture = live.os.NativeArchitecture();
        for (int metric : kRecordedMetrics) os.metrics[metric] = live.os.SystemMetric(metric);
        os.ver_output = live.os.CaptureVer();
        os.comspec = os.ver_output.has_value();
        os.wine = live.os.IsWine();
    }
    out.json.os = std::move(os);
}

}  // namespace bw::snapshot
