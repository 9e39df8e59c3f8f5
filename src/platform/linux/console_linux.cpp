// Standard output on Linux.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/console.h"

namespace bw::platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // A signal came before any byte was taken, so the same bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        // A pipe or terminal may take only part: after 4096 of 10000 bytes, the loop goes on with
        // the other 5904.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

OutputWritten WriteStandardOutput(std::string_view bytes) {
    if (WriteAll(STDOUT_FILENO, bytes)) return {};
    // errno still belongs to the failed write, since WriteAll returns without another call.
    return {std::strerror(errno)};
}

}  // namespace

OutputWritten WriteConsoleText(std::string_view utf8) { return WriteStandardOutput(utf8); }
OutputWritten WriteRawBytes(std::string_view bytes) { return WriteStandardOutput(bytes); }
bool StandardOutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace bw::platform
