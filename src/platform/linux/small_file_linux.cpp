#include "platform/linux/small_file_linux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/fd.h"

namespace bw::platform::posix {

std::optional<std::string> ReadSmallFile(const std::string& path) {
    // Non-blocking: a FIFO put where a file should be must not hold the run.
    const UniqueFd fd = OwnFd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // A kernel attribute states a size of a page whatever it holds; one read takes it whole, and a
    // second one only when the first filled the buffer.
    std::string text(4096, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            if (text.size() > kMaxSmallFile) return std::nullopt;
            text.resize(text.size() * 2);
        }
        const ssize_t n = ::read(fd.get(), text.data() + used, text.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        used += static_cast<std::size_t>(n);
        if (n == 0 || used < text.size()) break;
    }
    if (used > kMaxSmallFile) return std::nullopt;
    text.resize(used);
    return text;
}

}  // namespace bw::platform::posix
