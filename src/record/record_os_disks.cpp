// Recording of the disks (the descriptor's raw texts, the size, the IDENTIFY data) and of the
// operating-system answers.
#include "platform/disk_requests.h"
#include "platform/reads.h"
#include "platform/storage_descriptor.h"
#include "record/record.h"

namespace bw::record {

// The recorder fills the snapshot's records.
using namespace snapshot;

namespace {
void RecordOs(platform::Platform& live, Machine& out);
}  // namespace

void RecordOsAndDisks(platform::Platform& live, Machine& out) {
    if (out.json.answers) {
        // A machine that answers in its own terms names its disks itself.
        out.json.answers->disks = live.answers.Disks().value_or(std::vector<platform::DiskAnswer>{});
        RecordOs(live, out);
        return;
    }
    std::vector<DiskRecord> disks;
    for (unsigned d = 0; d < platform::kMaxDrives; ++d) {
        auto drive = live.disks.Open(d);
        if (!drive) continue;
        DiskRecord r;
        r.drive = d;
        if (auto desc = drive->StorageDescriptor()) {
            const std::span<const std::uint8_t> s(*desc);
            const auto fields = platform::disk_requests::ReadDescriptor(s);
            StorageDescriptorTexts t;
            t.removable = fields.removable;
            t.vendor = platform::RawDescriptorText(s, fields.vendor);
            t.product = platform::RawDescriptorText(s, fields.product);
            t.revision = platform::RawDescriptorText(s, fields.revision);
            t.serial = platform::RawDescriptorText(s, fields.serial);
            r.descriptor = std::move(t);
        }
        r.size = drive->Size();
        drive.reset();
        r.identify = live.disks.Identify(d);
        disks.push_back(std::move(r));
    }
    out.json.disks = std::move(disks);
    RecordOs(live, out);
}

namespace {

void RecordOs(platform::Platform& live, Machine& out) {
    OsRecord os;
    if (auto release = live.os.Linux()) {
        os.linux_release = std::move(release);
    } else {
        os.version = live.os.Version();
        os.architecture = live.os.NativeArchitecture();
        for (int metric : platform::reads::kMetrics) os.metrics[metric] = live.os.SystemMetric(metric);
        os.ver_output = live.os.CaptureVer();
        os.comspec = os.ver_output.has_value();
        os.wine = live.os.IsWine();
    }
    out.json.os = std::move(os);
}

}  // namespace

}  // namespace bw::record
