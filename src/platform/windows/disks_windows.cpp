// Physical drives through the disk driver stack: the storage descriptor and the geometry on a
// device opened without data access, ATA IDENTIFY through SMART on one opened for reading and writing.
#include <cstddef>
#include <cstdio>

#include "platform/backends.h"
#include "platform/disk_requests.h"
#include "platform/storage_descriptor.h"
#include "platform/windows/win_handles.h"

#include <winioctl.h>

namespace bw::platform {
namespace {

namespace req = disk_requests;

// The request layouts are the published structures'.
static_assert(sizeof(STORAGE_PROPERTY_QUERY) == req::kPropertyQuerySize);
// The build stops if one of these offset or size constants differs from the structures in the
// Windows header.
static_assert(offsetof(STORAGE_DEVICE_DESCRIPTOR, RemovableMedia) == kRemovableMediaOffset);
static_assert(offsetof(STORAGE_DEVICE_DESCRIPTOR, VendorIdOffset) == kVendorIdOffset);
static_assert(offsetof(STORAGE_DEVICE_DESCRIPTOR, ProductIdOffset) == kProductIdOffset);
static_assert(offsetof(STORAGE_DEVICE_DESCRIPTOR, ProductRevisionOffset) == kProductRevisionOffset);
static_assert(offsetof(STORAGE_DEVICE_DESCRIPTOR, SerialNumberOffset) == kSerialNumberOffset);
static_assert(offsetof(DISK_GEOMETRY_EX, DiskSize) == req::kDiskSizeOffset);
static_assert(sizeof(GETVERSIONINPARAMS) == req::kSmartVersionSize);
static_assert(sizeof(SENDCMDINPARAMS) == req::kSendCmdInSize);
// The command register sits in a structure nested inside the request, so its position is the sum
// of both offsets.
static_assert(offsetof(SENDCMDINPARAMS, irDriveRegs) + offsetof(IDEREGS, bCommandReg) == req::kCommandRegOffset);
static_assert(offsetof(SENDCMDOUTPARAMS, bBuffer) == req::kIdentifyDataOffset);
static_assert(req::kIdentifyDataOffset + req::kIdentifyDataSize <= req::kSendCmdOutSize);

std::string DevicePath(unsigned number) { return WindowsDrivePath(number); }

// One buffered request; the reply holds as many bytes as the driver returned.
std::optional<std::vector<std::uint8_t>> Ask(HANDLE device, DWORD code, const void* in, std::size_t in_size,
                                             std::size_t out_size) {
    std::vector<std::uint8_t> out(out_size, 0);
    DWORD returned = 0;
    // The call completes before it returns, as no OVERLAPPED is given; in that case the system
    // requires a place for the returned count.
    if (!DeviceIoControl(device, code, const_cast<void*>(in), static_cast<DWORD>(in_size), out.data(),
                         static_cast<DWORD>(out_size), &returned, nullptr))
        return std::nullopt;
    // Only the part the driver filled is kept: 40 bytes returned into a buffer of 512 leave a
    // reply of 40. Callers must therefore expect a short reply.
    out.resize(returned < out_size ? returned : out_size);
    return out;
}

// Takes over the handle that WindowsDisks::Open obtained and sends both of its queries through it.
class WindowsDrive final : public PhysicalDrive {
public:
    explicit WindowsDrive(windows::KernelHandle h) : h_(std::move(h)) {}

    std::optional<std::vector<std::uint8_t>> StorageDescriptor() override {
        const auto query = req::PropertyQuery();
        return Ask(h_.get(), kStorageQueryProperty, query.data(), query.size(), req::kReplyBufferSize);
    }

    // Gives nothing when the driver refuses the request; otherwise the size is taken from the
    // geometry reply.
    std::optional<std::int64_t> Size() override {
        const auto reply = Ask(h_.get(), kDiskGetDriveGeometryEx, nullptr, 0, req::kReplyBufferSize);
        if (!reply) return std::nullopt;
        return req::DiskSizeFromGeometry(*reply);
    }

private:
    windows::KernelHandle h_;
};

// Keeps no state between calls: Open and Identify each open the device anew, because they need
// different access rights.
class WindowsDisks final : public DiskAccess {
public:
    std::unique_ptr<PhysicalDrive> Open(unsigned number) override {
        // An access of 0 is enough for these queries and also works for accounts that may not read
        // the raw disk.
        auto h = windows::OwnFileHandle(CreateFileA(DevicePath(number).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        if (!h) return nullptr;
        return std::make_unique<WindowsDrive>(std::move(h));
    }

    std::optional<std::vector<std::uint8_t>> Identify(unsigned number) override {
        // The SMART receive request is defined to need both read and write access, so this open
        // can fail for a drive that Open accepts.
        auto h = windows::OwnFileHandle(CreateFileA(DevicePath(number).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
        if (!h) return std::nullopt;
        // Only the success of this request matters and its reply is dropped. A driver that refuses
        // it is never sent the IDENTIFY command.
        if (!Ask(h.get(), kSmartGetVersion, nullptr, 0, req::kSmartVersionSize)) return std::nullopt;
        // The driver answers in the buffer that carried the command.
        std::vector<std::uint8_t> buffer = req::IdentifyRequest();
        DWORD returned = 0;
        // The two lengths differ: the input covers just the command structure, while the output
        // may fill the whole buffer. IdentifyRequest must therefore return a buffer large enough
        // for both.
        if (!DeviceIoControl(h.get(), kSmartRcvDriveData, buffer.data(), req::kSendCmdInSize, buffer.data(),
                             static_cast<DWORD>(buffer.size()), &returned, nullptr))
            return std::nullopt;
        return req::IdentifyFromReply(buffer);
    }
};

}  // namespace

// The settings are ignored here.
std::unique_ptr<DiskAccess> MakeNativeDisks(const NativeSettings&) { return std::make_unique<WindowsDisks>(); }

}  // namespace bw::platform
