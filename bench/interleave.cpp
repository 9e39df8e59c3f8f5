// Runs several commands in turns (one run of each, then the next round in the opposite order), so
// that a disturbance of the shared machine falls on all of them alike, and prints each command's
// minimum and median wall time. A command is one argument, split at spaces and run without a shell;
// "nobody:" before it runs it as the ordinary user 65534, "busy:" while a spinning process holds
// processor 0.
//
//   interleave RUNS WARMUP COMMAND...      prints "MIN_MS MEDIAN_MS COMMAND" per command
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Command {
    std::string label;
    std::vector<std::string> argv;
    bool nobody = false, busy = false;
    std::vector<double> ms;
};

double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

Command Parse(std::string text) {
    Command c;
    c.label = text;
    for (;;) {
        if (text.starts_with("nobody:")) c.nobody = true, text.erase(0, 7);
        else if (text.starts_with("busy:")) c.busy = true, text.erase(0, 5);
        else break;
    }
    std::istringstream words(text);
    for (std::string w; words >> w;) c.argv.push_back(w);
    return c;
}

// A process spinning on processor 0, stopped until a busy run continues it.
pid_t StartSpinner() {
    const pid_t pid = fork();
    if (pid == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(0, &set);
        sched_setaffinity(0, sizeof set, &set);
        for (;;) __asm__ volatile("");
    }
    kill(pid, SIGSTOP);
    return pid;
}

double RunOnce(const Command& c) {
    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        if (c.nobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
        std::vector<char*> argv;
        for (const auto& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return NowMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: interleave RUNS WARMUP COMMAND...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]), warmup = std::atoi(argv[2]);
    std::vector<Command> commands;
    for (int i = 3; i < argc; ++i) commands.push_back(Parse(argv[i]));
    const bool any_busy = std::any_of(commands.begin(), commands.end(), [](const Command& c) { return c.busy; });
    const pid_t spinner = any_busy ? StartSpinner() : -1;
    for (int round = 0; round < warmup + runs; ++round) {
        for (std::size_t k = 0; k < commands.size(); ++k) {
            Command& c = commands[round % 2 == 0 ? k : commands.size() - 1 - k];
            if (c.busy) {
                kill(spinner, SIGCONT);
                usleep(2000);  // on processor 0 before the run starts
            }
            const double ms = RunOnce(c);
            if (c.busy) kill(spinner, SIGSTOP);
            if (round >= warmup) c.ms.push_back(ms);
        }
    }
    if (spinner > 0) {
        kill(spinner, SIGKILL);
        waitpid(spinner, nullptr, 0);
    }
    for (auto& c : commands) {
        std::sort(c.ms.begin(), c.ms.end());
        const std::size_t n = c.ms.size();
        const double median = n % 2 ? c.ms[n / 2] : (c.ms[n / 2 - 1] + c.ms[n / 2]) / 2;
        std::printf("%.4f %.4f %s\n", c.ms.front(), median, c.label.c_str());
    }
}
