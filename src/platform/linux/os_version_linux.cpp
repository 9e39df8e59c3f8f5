// The Linux host: its release name and kernel, and the command capture's Linux form (the fixed
// command run through posix_spawn with its output redirected, no shell in between).
#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "osinfo/command_capture.h"
#include "osinfo/os_release.h"
#include "platform/backends.h"

extern char** environ;

namespace bw::platform {
namespace {

std::optional<std::string> ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class LinuxCommandHost final : public CommandHost {
public:
    std::optional<std::string> Environment(std::string_view name) override {
        const char* v = std::getenv(std::string(name).c_str());
        if (!v) return std::nullopt;
        return std::string(v);
    }
    bool CreateExclusive(const std::string& path) override {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        ::close(fd);
        return true;
    }
    bool RunAndWait(const CommandRun& run) override {
        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) != 0) return false;
        // Without the redirection the child would print into our own output: then nothing runs.
        const int redirected = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.output_path.c_str(),
                                                                O_WRONLY | O_TRUNC, 0);
        if (redirected != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return false;
        }
        std::string program = run.interpreter, flag = "/c", command = run.command;
        char* argv[] = {program.data(), flag.data(), command.data(), nullptr};
        pid_t pid = 0;
        int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) return false;
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return true;
    }
    std::optional<std::string> ReadWhole(const std::string& path) override { return ReadText(path.c_str()); }
    void RemoveFile(const std::string& path) override { ::unlink(path.c_str()); }
    std::string FromOemCodePage(std::string text) override { return text; }  // one code page here
    std::uint32_t Random() override { return static_cast<std::uint32_t>(engine_()); }

private:
    std::minstd_rand engine_{std::random_device{}()};
};

class LinuxOsVersion final : public OsVersionSource {
public:
    std::optional<VersionRecord> Version() override { return std::nullopt; }
    std::optional<std::uint16_t> NativeArchitecture() override { return std::nullopt; }
    int SystemMetric(int) override { return 0; }
    std::optional<std::string> CaptureVer() override {
        LinuxCommandHost host;
        std::string out = osinfo::RunCommandCapture(host, "ver");
        if (out.empty()) return std::nullopt;
        return out;
    }
    bool IsWine() override { return false; }
    std::optional<LinuxRelease> Linux() override {
        LinuxRelease r;
        auto text = ReadText("/etc/os-release");
        if (!text) text = ReadText("/usr/lib/os-release");
        r.pretty_name = text ? osinfo::PrettyNameFromOsRelease(*text) : std::string{};
        if (r.pretty_name.empty()) r.pretty_name = "Linux";
        utsname u{};
        if (::uname(&u) == 0) {
            r.machine = u.machine;
            r.kernel = u.release;
        }
        return r;
    }
};

}  // namespace

std::unique_ptr<OsVersionSource> MakeNativeOsVersion() { return std::make_unique<LinuxOsVersion>(); }

}  // namespace bw::platform
