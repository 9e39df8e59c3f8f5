// Physical drives 0 to 15 and their answers to the storage requests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bw::platform {

// The drive numbers asked: 0 to kMaxDrives - 1.
inline constexpr unsigned kMaxDrives = 16;
// "\\.\PhysicalDrive<number>": how Windows names a drive.
std::string WindowsDrivePath(unsigned number);

// The size of an ATA IDENTIFY DEVICE answer.
inline constexpr std::size_t kIdentifySize = 512;

// A drive opened without data access: the storage descriptor and the geometry.
class PhysicalDrive {
public:
    virtual ~PhysicalDrive() = default;
    // STORAGE_DEVICE_DESCRIPTOR bytes, exactly as many as the driver returned.
    virtual std::optional<std::vector<std::uint8_t>> StorageDescriptor() = 0;
    // Disk size in bytes from the extended geometry.
    virtual std::optional<std::int64_t> Size() = 0;
};

class DiskAccess {
public:
    virtual ~DiskAccess() = default;
    // nullptr when "\\.\PhysicalDrive<number>" cannot be opened.
    virtual std::unique_ptr<PhysicalDrive> Open(unsigned number) = 0;
    // The 512 bytes of ATA IDENTIFY DEVICE of drive <number>, asked on a device opened for reading
    // and writing; empty when it cannot be opened that way or does not answer.
    virtual std::optional<std::vector<std::uint8_t>> Identify(unsigned number) = 0;
};

}  // namespace bw::platform
