// The firmware's SMBIOS table from sysfs: the table itself in DMI, its version in the entry point.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/backends.h"
#include "platform/smbios_raw_block.h"

namespace bw::platform {
namespace {

constexpr const char* kEntryPointPath = "/sys/firmware/dmi/tables/smbios_entry_point";
constexpr const char* kTablePath = "/sys/firmware/dmi/tables/DMI";

struct FileRead {
    std::vector<std::uint8_t> bytes;
    int error = 0;  // errno of the failed open or read; 0 when read whole
};

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

FileRead ReadWhole(const char* path) {
    FileRead r;
    const Fd fd(::open(path, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        r.error = errno;
        return r;
    }
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) return r;
        if (n < 0) {
            if (errno == EINTR) continue;
            r.error = errno;
            r.bytes.clear();
            return r;
        }
        r.bytes.insert(r.bytes.end(), buf, buf + n);
        if (r.bytes.size() > kMaxTableSize) {
            r.error = EFBIG;
            r.bytes.clear();
            return r;
        }
    }
}

class LinuxSmbiosSource final : public SmbiosSource {
public:
    std::optional<std::vector<std::uint8_t>> RawTable() override {
        note_.clear();
        const FileRead entry = ReadWhole(kEntryPointPath);
        if (entry.error) return Fail(kEntryPointPath, entry.error);
        const FileRead table = ReadWhole(kTablePath);
        if (table.error) return Fail(kTablePath, table.error);
        std::string why;
        const auto ep = ParseEntryPoint(entry.bytes, why);
        if (!ep) {
            note_ = std::string(kEntryPointPath) + ": " + why;
            return std::nullopt;
        }
        return MakeRawBlock(ep->major, ep->minor, ep->revision, table.bytes);
    }

    std::string AccessNote() const override { return note_; }

private:
    std::optional<std::vector<std::uint8_t>> Fail(const char* path, int error) {
        if (error == EACCES || error == EPERM)
            note_ = "reading the firmware tables needs root (" + std::string(path) + ": " + std::strerror(error) + ")";
        else if (error != ENOENT)  // a machine without tables is no news
            note_ = "cannot read " + std::string(path) + ": " + std::strerror(error);
        return std::nullopt;
    }

    std::string note_;
};

}  // namespace

std::unique_ptr<SmbiosSource> MakeNativeSmbiosSource() { return std::make_unique<LinuxSmbiosSource>(); }

}  // namespace bw::platform
