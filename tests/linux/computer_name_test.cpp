// The computer name on Linux: the host name, cut to the length a Windows computer name may have.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/backends.h"
#include "platform/system.h"

namespace bw::platform {
namespace {

// The name the tool reads under a host name of its own (a UTS namespace of a child process, so the
// machine's name is untouched); empty when no such namespace can be had here.
std::string NameUnder(const std::string& host_name) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        std::string name;
        if (::unshare(CLONE_NEWUTS) == 0 && ::sethostname(host_name.data(), host_name.size()) == 0)
            name = MakeNativeSystemInfo()->ComputerName();
        (void)!::write(pipe_fds[1], name.data(), name.size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string name;
    char buf[256];
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;) name.append(buf, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return name;
}

TEST(ComputerName, TheHostNameCutToFifteenCharacters) {
    if (NameUnder("probe").empty()) GTEST_SKIP() << "no host name of its own can be had here (needs root)";
    EXPECT_EQ(NameUnder("build-machine-of-the-lab"), "build-machine-o");
    EXPECT_EQ(NameUnder("fifteen-letters"), "fifteen-letters");
    EXPECT_EQ(NameUnder("box"), "box");
}

}  // namespace
}  // namespace bw::platform
