// The desktop clipboard on Linux, through a client program: wl-copy, xclip or xsel.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/linux/fd.h"

extern char** environ;

namespace bw::platform {
namespace {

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

enum class Outcome { Done, NotInstalled, Failed, TimedOut };

// The program's absolute path from the search path: relative and empty entries (the working
// folder) are skipped for root, whose clipboard client must not come from wherever it stands.
std::optional<std::string> FindProgram(std::string_view name) {
    const char* path = std::getenv("PATH");
    const std::string_view entries = path != nullptr ? path : "/usr/bin:/bin";
    const bool root = ::geteuid() == 0;
    for (std::size_t begin = 0; begin <= entries.size();) {
        std::size_t end = entries.find(':', begin);
        if (end == std::string_view::npos) end = entries.size();
        std::string folder(entries.substr(begin, end - begin));
        begin = end + 1;
        if (folder.empty() || folder[0] != '/') {
            if (root) continue;
            char here[4096];
            if (::getcwd(here, sizeof here) == nullptr) continue;
            folder = folder.empty() ? std::string(here) : std::string(here) + "/" + folder;
        }
        const std::string candidate = folder + "/" + std::string(name);
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// What the client said on standard error, as one line.
std::string OneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "; ";
        else if (c != '\r') out.push_back(c);
    }
    return out;
}

// Runs the client with the text on its standard input: an argument vector, no shell, no longer
// than `deadline` (a client whose display is gone may never end); what it prints on standard error
// is kept for the message.
Outcome RunClient(const std::string& program, const Client& client, std::string_view text,
                  std::chrono::milliseconds deadline, std::string& reason) {
    int in_fds[2], err_fds[2];
    if (::pipe2(in_fds, O_CLOEXEC) != 0) {
        reason = std::string("cannot create a pipe: ") + std::strerror(errno);
        return Outcome::Failed;
    }
    posix::UniqueFd in_read = posix::OwnFd(in_fds[0]);
    posix::UniqueFd in_write = posix::OwnFd(in_fds[1]);
    if (::pipe2(err_fds, O_CLOEXEC) != 0) {
        reason = std::string("cannot create a pipe: ") + std::strerror(errno);
        return Outcome::Failed;
    }
    posix::UniqueFd err_read = posix::OwnFd(err_fds[0]);
    posix::UniqueFd err_write = posix::OwnFd(err_fds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_read.get(), STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err_write.get(), STDERR_FILENO);
    std::vector<char*> argv;
    for (const char* arg : client.argv) argv.push_back(const_cast<char*>(arg));
    argv.push_back(nullptr);
    // In a process group of its own, so that a client stopped at the deadline takes the helpers it
    // started with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == ENOENT) return Outcome::NotInstalled;
    if (spawned != 0) {
        reason = program + " cannot be started: " + std::strerror(spawned);
        return Outcome::Failed;
    }
    // The read end stays open here too: what is left in the pipe when the client has ended is what
    // it never read, though it may say it succeeded.
    err_write.reset();
    ::fcntl(in_write.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(err_read.get(), F_SETFL, O_NONBLOCK);

    constexpr std::size_t kErrorCap = 2048;
    std::string errors;
    bool written = true;
    const auto read_errors = [&] {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(err_read.get(), buffer, sizeof buffer);
            if (n > 0) {
                const std::size_t room = kErrorCap - std::min(kErrorCap, errors.size());
                errors.append(buffer, std::min(room, static_cast<std::size_t>(n)));
                continue;
            }
            if (n == 0) err_read.reset();  // every writer gone
            return;
        }
    };
    IgnoreSigpipe guard;
    if (text.empty()) in_write.reset();
    const auto until = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) {
            reason = "lost track of " + program;
            return Outcome::Failed;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) {
            ::kill(-pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            return Outcome::TimedOut;
        }
        // Short turns: the end of the client is seen by asking, not by a signal.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        std::array<pollfd, 2> fds{{{in_write ? in_write.get() : -1, POLLOUT, 0}, {err_read ? err_read.get() : -1, POLLIN, 0}}};
        ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(left, 20)));
        if (in_write && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::write(in_write.get(), text.data(), text.size());
            if (n > 0) text.remove_prefix(static_cast<std::size_t>(n));
            if (n < 0 && errno != EAGAIN && errno != EINTR) written = false;
            if (text.empty() || !written) in_write.reset();  // the end of the input
        }
        if (err_read && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) read_errors();
    }
    if (err_read) read_errors();  // what is there now: a helper it left behind may hold the pipe open
    int unread = 0;
    if (::ioctl(in_read.get(), FIONREAD, &unread) != 0) unread = 0;
    // A missing program shows through exit status 127 on some C libraries.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && errors.empty()) return Outcome::NotInstalled;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !written || !text.empty() || unread > 0) {
        reason = std::string(client.argv[0]) + " failed" +
                 (WIFEXITED(status) ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                    : std::string(" (ended by a signal)"));
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            reason = std::string(client.argv[0]) + " ended without reading the whole text (" +
                     std::to_string(text.size() + static_cast<std::size_t>(unread)) + " bytes left)";
        if (const std::string said = OneLine(errors); !said.empty()) reason += ": " + said;
        return Outcome::Failed;
    }
    return Outcome::Done;
}

}  // namespace

std::optional<CopyProblem> CopyWithClipboardClient(std::string_view utf8, std::chrono::milliseconds deadline) {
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
        const auto program = FindProgram(client.argv[0]);
        if (!program) continue;
        std::string reason;
        switch (RunClient(*program, client, utf8, deadline, reason)) {
            case Outcome::Done: return std::nullopt;
            case Outcome::Failed: return CopyProblem{reason};
            case Outcome::TimedOut: {
                const auto ms = deadline.count();
                const std::string limit = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
                return CopyProblem{std::string(client.argv[0]) + " did not finish within " + limit + " (" +
                                              client.display_variable + "=" + display + " may be gone) and was stopped"};
            }
            case Outcome::NotInstalled: break;
        }
    }
    if (!any_display)
        return CopyProblem{"no desktop clipboard reachable (neither WAYLAND_DISPLAY nor DISPLAY is set)"};
    return CopyProblem{"no clipboard program found (install wl-clipboard, xclip or xsel)"};
}

}  // namespace bw::platform
