// The clock measurement's thread: real-time where the process may take it, an ordinary thread where
// the system refuses (every run without root), and the work done once either way.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include "platform/backends.h"
#include "unit/support/as_ordinary_user.h"

namespace bw::platform {
namespace {

struct Seen {
    int runs = 0;
    int policy = -1;
    int priority = -1;
    bool own_thread = false;
};

Seen RunOnce(CpuAccess& cpu) {
    Seen seen;
    const pthread_t caller = pthread_self();
    cpu.RunTimeCritical([&] {
        ++seen.runs;
        sched_param param{};
        pthread_getschedparam(pthread_self(), &seen.policy, &param);
        seen.priority = param.sched_priority;
        seen.own_thread = pthread_equal(pthread_self(), caller) == 0;
    });
    return seen;
}

// Whether this process may start a thread at the highest real-time priority.
bool RealTimeAllowed() {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    sched_param top{};
    top.sched_priority = sched_get_priority_max(SCHED_FIFO);
    pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
    pthread_attr_setschedparam(&attr, &top);
    pthread_t probe{};
    const bool allowed = pthread_create(&probe, &attr, [](void*) -> void* { return nullptr; }, nullptr) == 0;
    if (allowed) pthread_join(probe, nullptr);
    pthread_attr_destroy(&attr);
    return allowed;
}

TEST(ClockThread, RealTimeWhereAllowedAnOrdinaryThreadWhereRefused) {
    const auto cpu = MakeNativeCpuAccess();
    const Seen as_is = RunOnce(*cpu);
    EXPECT_EQ(as_is.runs, 1);
    EXPECT_TRUE(as_is.own_thread);
    if (RealTimeAllowed()) {
        // The measurement asks for the top of the real-time range, not merely a thread of its own.
        EXPECT_EQ(as_is.policy, SCHED_FIFO);
        EXPECT_EQ(as_is.priority, sched_get_priority_max(SCHED_FIFO));
    }

    const testing::AsOrdinaryUser user;
    if (!user.Acting()) GTEST_SKIP() << "cannot act as an ordinary user here";
    // Whether the system refuses real time to this user (a real-time limit may allow it).
    if (RealTimeAllowed()) GTEST_SKIP() << "real time is not refused to an ordinary user here";

    const Seen refused_run = RunOnce(*cpu);
    EXPECT_EQ(refused_run.runs, 1);
    EXPECT_TRUE(refused_run.own_thread) << "measured on the calling thread although a thread was to be had";
    EXPECT_EQ(refused_run.policy, SCHED_OTHER);
}

}  // namespace
}  // namespace bw::platform
