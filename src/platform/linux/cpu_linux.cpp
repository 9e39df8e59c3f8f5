// CPUID, affinity and clocks on Linux. Only the main thread executes CPUID, so pinning the
// calling thread stands for pinning the process.
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <array>

#include <cpuid.h>
#include <x86intrin.h>

#include "platform/backends.h"

namespace bw::platform {
namespace {

struct WorkCall {
    const std::function<void()>* work;
};

void* RunWork(void* arg) {
    (*static_cast<WorkCall*>(arg)->work)();
    return nullptr;
}

// Owns an initialised pthread attribute object.
class ThreadAttributes {
public:
    ThreadAttributes() { ok_ = pthread_attr_init(&attr_) == 0; }
    ~ThreadAttributes() {
        if (ok_) pthread_attr_destroy(&attr_);
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
    bool ok() const { return ok_; }
    pthread_attr_t* get() { return &attr_; }

private:
    pthread_attr_t attr_{};
    bool ok_ = false;
};

std::uint64_t Nanoseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<std::uint64_t>(ts.tv_nsec);
}

class LinuxCpuAccess final : public CpuAccess {
public:
    CpuidRegisters Cpuid(std::uint32_t leaf, std::uint32_t subleaf) override {
        unsigned a = 0, b = 0, c = 0, d = 0;
        __cpuid_count(leaf, subleaf, a, b, c, d);
        return {a, b, c, d};
    }
    unsigned ProcessorCount() override {
        const long n = sysconf(_SC_NPROCESSORS_ONLN);
        return n > 0 ? static_cast<unsigned>(n) : 1;
    }
    std::optional<std::uint64_t> Affinity() override {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0) return std::nullopt;
        std::uint64_t mask = 0;
        for (int i = 0; i < 64; ++i)
            if (CPU_ISSET(i, &set)) mask |= std::uint64_t{1} << i;
        // Remember the whole set, so that restoring this mask keeps processors from 64 up.
        read_[next_read_] = {mask, set, true};
        next_read_ = (next_read_ + 1) % read_.size();
        return mask;
    }
    bool CanSetAffinity() override { return true; }
    bool SetAffinity(std::uint64_t mask) override {
        for (const auto& read : read_)
            if (read.valid && read.mask == mask) return sched_setaffinity(0, sizeof read.set, &read.set) == 0;
        cpu_set_t set;
        CPU_ZERO(&set);
        for (int i = 0; i < 64; ++i)
            if ((mask >> i) & 1U) CPU_SET(i, &set);
        return sched_setaffinity(0, sizeof set, &set) == 0;
    }
    void YieldSlice() override { sched_yield(); }
    std::uint64_t TimeStampCounter() override { return __rdtsc(); }
    std::uint64_t PerformanceCounter() override { return Nanoseconds(CLOCK_MONOTONIC_RAW); }
    std::uint64_t PerformanceFrequency() override { return 1000000000ULL; }
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(Nanoseconds(CLOCK_MONOTONIC) / 1000000ULL); }
    void RunTimeCritical(const std::function<void()>& work) override {
        WorkCall call{&work};
        // The highest real-time priority when the process may take it, else an ordinary thread.
        pthread_t thread{};
        ThreadAttributes attributes;
        if (attributes.ok()) {
            sched_param param{};
            param.sched_priority = sched_get_priority_max(SCHED_FIFO);
            if (pthread_attr_setinheritsched(attributes.get(), PTHREAD_EXPLICIT_SCHED) == 0 &&
                pthread_attr_setschedpolicy(attributes.get(), SCHED_FIFO) == 0 &&
                pthread_attr_setschedparam(attributes.get(), &param) == 0 &&
                pthread_create(&thread, attributes.get(), RunWork, &call) == 0) {
                pthread_join(thread, nullptr);
                return;
            }
        }
        if (pthread_create(&thread, nullptr, RunWork, &call) == 0) {
            pthread_join(thread, nullptr);
            return;
        }
        work();  // no thread to be had: measure here rather than not at all
    }

private:
    struct ReadSet {
        std::uint64_t mask = 0;
        cpu_set_t set{};
        bool valid = false;
    };
    std::array<ReadSet, 4> read_{};  // nested pinning guards read at most a few distinct masks
    std::size_t next_read_ = 0;
};

}  // namespace

std::unique_ptr<CpuAccess> MakeNativeCpuAccess() { return std::make_unique<LinuxCpuAccess>(); }

}  // namespace bw::platform
