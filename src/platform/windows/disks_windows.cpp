// Physical drives through the disk driver stack: the storage descriptor and the geometry on a
// device opened without data access, ATA IDENTIFY through SMART on one opened for reading and writing.
#include <cstdio>
#include <cstring>

#include "platform/backends.h"
#include "platform/storage_descriptor.h"
#include "platform/windows/os_disks_handle_windows.h"

namespace bw::platform {
namespace {

constexpr DWORD kReplyBufferSize = 10000;
constexpr DWORD kPropertyQuerySize = 12;
constexpr DWORD kGetVersionOutSize = 24;
constexpr DWORD kSendCmdInSize = 33;
constexpr DWORD kSendCmdOutSize = 545;
constexpr std::size_t kCommandRegOffset = 10;
constexpr std::size_t kIdentifyDataOffset = 16;
constexpr std::size_t kDiskSizeOffset = 24;
constexpr std::uint8_t kAtaIdentifyDevice = 0xEC;

std::string DevicePath(unsigned number) {
    char path[32];
    std::snprintf(path, sizeof path, "\\\\.\\PhysicalDrive%u", number);
    return path;
}

// One buffered request; the reply holds as many bytes as the driver returned.
std::optional<std::vector<std::uint8_t>> Ask(HANDLE device, DWORD code, const void* in, DWORD in_size,
                                             DWORD out_size) {
    std::vector<std::uint8_t> out(out_size, 0);
    DWORD returned = 0;
    if (!DeviceIoControl(device, code, const_cast<void*>(in), in_size, out.data(), out_size, &returned, nullptr))
        return std::nullopt;
    out.resize(returned < out_size ? returned : out_size);
    return out;
}

class WindowsDrive final : public PhysicalDrive {
public:
    explicit WindowsDrive(win::UniqueHandle h) : h_(std::move(h)) {}

    std::optional<std::vector<std::uint8_t>> StorageDescriptor() override {
        const std::uint8_t query[kPropertyQuerySize] = {};  // StorageDeviceProperty, PropertyStandardQuery
        return Ask(h_.get(), kStorageQueryProperty, query, sizeof query, kReplyBufferSize);
    }

    std::optional<std::int64_t> Size() override {
        auto reply = Ask(h_.get(), kDiskGetDriveGeometryEx, nullptr, 0, kReplyBufferSize);
        if (!reply || reply->size() < kDiskSizeOffset + 8) return std::nullopt;
        std::int64_t size;
        std::memcpy(&size, reply->data() + kDiskSizeOffset, sizeof size);
        return size;
    }

private:
    win::UniqueHandle h_;
};

class WindowsDisks final : public DiskAccess {
public:
    std::unique_ptr<PhysicalDrive> Open(unsigned number) override {
        auto h = win::Own(CreateFileA(DevicePath(number).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        if (!h) return nullptr;
        return std::make_unique<WindowsDrive>(std::move(h));
    }

    std::optional<std::vector<std::uint8_t>> Identify(unsigned number) override {
        auto h = win::Own(CreateFileA(DevicePath(number).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
        if (!h) return std::nullopt;
        if (!Ask(h.get(), kSmartGetVersion, nullptr, 0, kGetVersionOutSize)) return std::nullopt;
        std::vector<std::uint8_t> cmd(kSendCmdOutSize, 0);
        cmd[kCommandRegOffset] = kAtaIdentifyDevice;
        DWORD returned = 0;
        if (!DeviceIoControl(h.get(), kSmartRcvDriveData, cmd.data(), kSendCmdInSize, cmd.data(),
                             kSendCmdOutSize, &returned, nullptr))
            return std::nullopt;
        auto first = cmd.begin() + kIdentifyDataOffset;
        return std::vector<std::uint8_t>(first, first + kIdentifySize);
    }
};

}  // namespace

std::unique_ptr<DiskAccess> MakeNativeDisks(const NativeSettings&) { return std::make_unique<WindowsDisks>(); }

}  // namespace bw::platform
