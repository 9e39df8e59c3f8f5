// Replay of the recorded disks. Disk texts are put back into a descriptor buffer so that they pass
// the same decoding as a driver's answer.
#include <algorithm>

#include "platform/snapshot/replay.h"
#include "platform/storage_descriptor.h"

namespace bw::snapshot {
namespace {

// One recorded drive. It refers to the record inside the machine and not to the object that opened
// it, so it may outlive that object but not the machine's disk list.
class DriveReplay final : public platform::PhysicalDrive {
public:
    explicit DriveReplay(const DiskRecord& r) : r_(r) {}
    std::optional<std::vector<std::uint8_t>> StorageDescriptor() override {
        if (!r_.descriptor) return std::nullopt;
        const auto& d = *r_.descriptor;
        return platform::BuildDescriptor(d.removable, d.vendor, d.product, d.revision, d.serial);
    }
    std::optional<std::int64_t> Size() override { return r_.size; }

private:
    const DiskRecord& r_;
};

class DisksReplay final : public platform::DiskAccess {
public:
    explicit DisksReplay(const Machine& m) : m_(m) {}
    // A number without a record gives a null pointer, as a drive that cannot be opened.
    std::unique_ptr<platform::PhysicalDrive> Open(unsigned number) override {
        const DiskRecord* r = Find(number);
        return r ? std::make_unique<DriveReplay>(*r) : nullptr;
    }
    std::optional<std::vector<std::uint8_t>> Identify(unsigned number) override {
        const DiskRecord* r = Find(number);
        // A drive not recorded and a recorded drive without an IDENTIFY answer look the same to
        // the caller.
        return r ? r->identify : std::nullopt;
    }

private:
    // Goes by the recorded drive number, not the position: with drives 0 and 2 recorded, 2 finds
    // the second entry and 1 finds none. Should two records share a number, the first one answers.
    const DiskRecord* Find(unsigned number) const {
        if (!m_.json.disks) return nullptr;
        const auto& list = *m_.json.disks;
        auto it = std::find_if(list.begin(), list.end(), [number](const DiskRecord& r) { return r.drive == number; });
        return it == list.end() ? nullptr : &*it;
    }
    const Machine& m_;
};

}  // namespace

std::unique_ptr<platform::DiskAccess> MakeDisksReplay(const Machine& m) { return std::make_unique<DisksReplay>(m); }

}  // namespace bw::snapshot
