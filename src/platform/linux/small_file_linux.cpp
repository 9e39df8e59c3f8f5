#include "platform/linux/small_file_linux.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

namespace bw::platform::posix {
namespace {

// Non-blocking: a FIFO put where a file should be must not hold the run.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

bool IsRegular(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> ReadWhole(int fd) {
    // A kernel attribute states a size of a page whatever it holds; one read into a page on the
    // stack takes it whole, and only a file that fills the page reads on.
    char page[4096];
    std::string text;
    for (;;) {
        const ssize_t n = ::read(fd, page, sizeof page);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        text.append(page, static_cast<std::size_t>(n));
        if (text.size() > kMaxSmallFile) return std::nullopt;
        if (n == 0 || static_cast<std::size_t>(n) < sizeof page) break;
    }
    return text;
}

}  // namespace

std::optional<std::string> ReadSmallFile(const std::string& path) {
    const UniqueFd fd = OwnFd(::open(path.c_str(), kReadFlags));
    if (!fd || !IsRegular(fd.get())) return std::nullopt;
    return ReadWhole(fd.get());
}

std::optional<std::string> ReadFileStart(const std::string& path, std::size_t bytes) {
    const UniqueFd fd = OwnFd(::open(path.c_str(), kReadFlags));
    if (!fd || !IsRegular(fd.get())) return std::nullopt;
    std::string text(bytes, '\0');
    ssize_t n = 0;
    do n = ::read(fd.get(), text.data(), text.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) return std::nullopt;
    text.resize(static_cast<std::size_t>(n));
    return text;
}

SmallFileFolder::SmallFileFolder(const std::string& path)
    : folder_(OwnFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY))) {
    struct statfs fs {};
    sysfs_ = folder_ && ::fstatfs(folder_.get(), &fs) == 0 && fs.f_type == SYSFS_MAGIC;
}

std::optional<std::string> SmallFileFolder::Read(std::string_view relative) const {
    if (!folder_) return std::nullopt;
    const std::string name(relative);
    const UniqueFd fd = OwnFd(::openat(folder_.get(), name.c_str(), kReadFlags | O_NOFOLLOW));
    if (!fd || (!sysfs_ && !IsRegular(fd.get()))) return std::nullopt;
    return ReadWhole(fd.get());
}

}  // namespace bw::platform::posix
