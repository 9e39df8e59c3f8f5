// The clock measurement's thread on Windows: a thread of its own at time-critical priority, the
// work done once.
#include <gtest/gtest.h>

#include "platform/backends.h"
#include "platform/windows/win32.h"

namespace bw::platform {
namespace {

TEST(WindowsClockThread, TimeCriticalOnAThreadOfItsOwn) {
    const auto cpu = MakeNativeCpuAccess();
    const DWORD caller = GetCurrentThreadId();
    int runs = 0, priority = THREAD_PRIORITY_ERROR_RETURN;
    DWORD thread = caller;
    cpu->RunTimeCritical([&] {
        ++runs;
        priority = GetThreadPriority(GetCurrentThread());
        thread = GetCurrentThreadId();
    });
    EXPECT_EQ(runs, 1);
    EXPECT_NE(thread, caller);
    EXPECT_EQ(priority, THREAD_PRIORITY_TIME_CRITICAL);
}

}  // namespace
}  // namespace bw::platform
