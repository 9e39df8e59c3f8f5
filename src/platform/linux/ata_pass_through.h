// ATA IDENTIFY DEVICE through SG_IO (ATA PASS-THROUGH 16), with the ioctl handed in so that every
// kind of reply can be tried without a disk.
#pragma once
#include <scsi/sg.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bw::platform {

// Carries one request to the device behind `fd`, as ioctl(fd, SG_IO, &io) does: below 0 on failure.
using SgIoCall = std::function<int(int fd, sg_io_hdr_t& io)>;
int SystemSgIo(int fd, sg_io_hdr_t& io);

// The 512-byte IDENTIFY answer of the device node, or nothing when it cannot be opened, the request
// fails, the device reports a check condition or a transport error, less than the whole sector
// arrives, or every byte is zero (a bridge that takes the command and answers nothing).
std::optional<std::vector<std::uint8_t>> AtaIdentify(const std::string& node, const SgIoCall& sg_io = SystemSgIo);

}  // namespace bw::platform
