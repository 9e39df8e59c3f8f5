#include "platform/linux/ata_pass_through.h"

#include <fcntl.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>

#include "platform/disks.h"
#include "platform/linux/fd.h"

namespace bw::platform {
namespace {

constexpr unsigned kSgTimeoutMs = 5000;
constexpr unsigned kDriverSense = 0x08;  // sense data came with the reply: no error by itself

}  // namespace

int SystemSgIo(int fd, sg_io_hdr_t& io) { return ::ioctl(fd, SG_IO, &io); }

std::optional<std::vector<std::uint8_t>> AtaIdentify(const std::string& node, const SgIoCall& sg_io) {
    const posix::UniqueFd fd = posix::OwnFd(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return std::nullopt;
    std::array<unsigned char, 16> cdb{};
    cdb[0] = 0x85;       // ATA PASS-THROUGH (16)
    cdb[1] = 4 << 1;     // PIO data-in
    cdb[2] = 0x0E;       // data from the device, length in sectors, taken from the sector count
    cdb[6] = 1;          // one sector
    cdb[14] = 0xEC;      // IDENTIFY DEVICE
    std::vector<std::uint8_t> data(kIdentifySize, 0);
    std::array<unsigned char, 32> sense{};
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.dxfer_direction = SG_DXFER_FROM_DEV;
    io.cmd_len = cdb.size();
    io.cmdp = cdb.data();
    io.dxfer_len = static_cast<unsigned>(data.size());
    io.dxferp = data.data();
    io.mx_sb_len = sense.size();
    io.sbp = sense.data();
    io.timeout = kSgTimeoutMs;
    if (sg_io(fd.get(), io) < 0) return std::nullopt;
    if (io.status != 0 || io.host_status != 0 || (io.driver_status & ~kDriverSense) != 0 || io.resid != 0)
        return std::nullopt;
    if (std::all_of(data.begin(), data.end(), [](std::uint8_t b) { return b == 0; })) return std::nullopt;
    return data;
}

}  // namespace bw::platform
