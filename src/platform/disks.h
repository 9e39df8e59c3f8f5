// Physical drives 0 to 15 and their answers to the storage requests.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace bw::platform {

class PhysicalDrive {
public:
    virtual ~PhysicalDrive() = default;
    // STORAGE_DEVICE_DESCRIPTOR bytes as the driver returned them.
    virtual std::optional<std::vector<std::uint8_t>> StorageDescriptor() = 0;
    // Disk size in bytes from the extended geometry.
    virtual std::optional<std::int64_t> Size() = 0;
    // The 512 bytes of ATA IDENTIFY DEVICE, when the drive answers it.
    virtual std::optional<std::vector<std::uint8_t>> Identify() = 0;
};

class DiskAccess {
public:
    virtual ~DiskAccess() = default;
    // nullptr when "\\.\PhysicalDrive<number>" cannot be opened.
    virtual std::unique_ptr<PhysicalDrive> Open(unsigned number) = 0;
};

}  // namespace bw::platform
