// Standard output and the clipboard client programs on Linux.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/linux/fd.h"

extern char** environ;

namespace bw::platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// SIGPIPE would end the program when a client quits before reading everything; a failed write is
// reported instead.
class IgnoreSigpipe {
public:
    IgnoreSigpipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &saved_);
    }
    IgnoreSigpipe(const IgnoreSigpipe&) = delete;
    IgnoreSigpipe& operator=(const IgnoreSigpipe&) = delete;
    ~IgnoreSigpipe() { ::sigaction(SIGPIPE, &saved_, nullptr); }

private:
    struct sigaction saved_ {};
};

struct Client {
    const char* display_variable;
    std::vector<const char*> argv;
};

enum class Outcome { Done, NotInstalled, Failed };

// Runs the client with the text on its standard input: an argument vector, no shell.
Outcome RunClient(const Client& client, std::string_view text, std::string& reason) {
    int pipe_fds[2];
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        reason = std::string("cannot create a pipe: ") + std::strerror(errno);
        return Outcome::Failed;
    }
    posix::UniqueFd read_end = posix::OwnFd(pipe_fds[0]);
    posix::UniqueFd write_end = posix::OwnFd(pipe_fds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, read_end.get(), STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const char* arg : client.argv) argv.push_back(const_cast<char*>(arg));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == ENOENT) return Outcome::NotInstalled;
    if (spawned != 0) {
        reason = std::string(client.argv[0]) + " cannot be started: " + std::strerror(spawned);
        return Outcome::Failed;
    }
    read_end.reset();
    bool written = false;
    {
        IgnoreSigpipe guard;
        written = WriteAll(write_end.get(), text);
    }
    write_end.reset();
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            reason = std::string("lost track of ") + client.argv[0];
            return Outcome::Failed;
        }
    }
    // posix_spawnp reports a missing program through exit status 127 on some C libraries.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return Outcome::NotInstalled;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !written) {
        reason = std::string(client.argv[0]) + " failed" +
                 (WIFEXITED(status) ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                    : std::string(" (ended by a signal)"));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

OutputWritten WriteStandardOutput(std::string_view bytes) {
    if (WriteAll(STDOUT_FILENO, bytes)) return {};
    return {std::strerror(errno)};
}

}  // namespace

OutputWritten WriteConsoleText(std::string_view utf8) { return WriteStandardOutput(utf8); }
OutputWritten WriteRawBytes(std::string_view bytes) { return WriteStandardOutput(bytes); }

std::optional<CopyProblem> CopyWithClipboardClient(std::string_view utf8) {
    const std::array<Client, 3> clients{{
        {"WAYLAND_DISPLAY", {"wl-copy", "--type", "text/plain;charset=utf-8"}},
        {"DISPLAY", {"xclip", "-selection", "clipboard", "-in"}},
        {"DISPLAY", {"xsel", "--clipboard", "--input"}},
    }};
    bool any_display = false;
    for (const Client& client : clients) {
        const char* display = std::getenv(client.display_variable);
        if (display == nullptr || *display == '\0') continue;
        any_display = true;
        std::string reason;
        switch (RunClient(client, utf8, reason)) {
            case Outcome::Done: return std::nullopt;
            case Outcome::Failed: return CopyProblem{true, reason};
            case Outcome::NotInstalled: break;
        }
    }
    if (!any_display)
        return CopyProblem{false, "no desktop clipboard reachable (neither WAYLAND_DISPLAY nor DISPLAY is set)"};
    return CopyProblem{false, "no clipboard program found (install wl-clipboard, xclip or xsel)"};
}

}  // namespace bw::platform
