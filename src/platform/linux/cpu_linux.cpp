// CPUID, affinity and clocks on Linux. CPUID executes on the main thread, or on a thread made on
// the processors it is for while the main thread waits, so pinning the calling thread stands for
// pinning the process. Processors are numbered over the set the process
// was allowed at start (see affinity_numbering.h), read once.
#include <pthread.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <latch>
#include <memory>
#include <vector>

#include <cpuid.h>
#include <x86intrin.h>

#include "platform/affinity_numbering.h"
#include "platform/backends.h"
#include "platform/linux/small_file_linux.h"
#include "platform/processor_topology.h"

namespace bw::platform {
namespace {

// A processor set of the size the kernel asks for, owned.
class CpuSet {
public:
    explicit CpuSet(unsigned capacity) : capacity_(capacity), set_(CPU_ALLOC(capacity)) {
        if (set_) CPU_ZERO_S(Bytes(), set_.get());
    }
    explicit operator bool() const { return set_ != nullptr; }
    std::size_t Bytes() const { return CPU_ALLOC_SIZE(capacity_); }
    cpu_set_t* get() const { return set_.get(); }
    void Add(unsigned number) {
        if (number < capacity_) CPU_SET_S(number, Bytes(), set_.get());
    }
    std::vector<unsigned> Numbers() const {
        std::vector<unsigned> numbers;
        for (unsigned i = 0; i < capacity_; ++i)
            if (CPU_ISSET_S(i, Bytes(), set_.get())) numbers.push_back(i);
        return numbers;
    }

private:
    struct Free {
        void operator()(cpu_set_t* set) const { CPU_FREE(set); }
    };
    unsigned capacity_;
    std::unique_ptr<cpu_set_t, Free> set_;
};

constexpr unsigned kFirstSetSize = 1024;
// One read of /proc/cpuinfo: its first processor's block is under 4 KB even with every flag, and
// the kernel writes out only as many blocks as the read asks room for.
constexpr std::size_t kCpuinfoStart = 4096;
// Half a millisecond, after a throw-away read of each clock, measures within 0.05 MHz.
constexpr std::uint64_t kClockWindowNs = 500'000;
constexpr unsigned kLargestSetSize = 1U << 16;

// The calling thread's allowed processors by their system numbers; nothing when unreadable. A
// kernel built for more processors than the set holds refuses a small set, so it grows.
std::optional<std::vector<unsigned>> ReadAllowed() {
    for (unsigned capacity = kFirstSetSize; capacity <= kLargestSetSize; capacity *= 2) {
        CpuSet set(capacity);
        if (!set) return std::nullopt;
        if (sched_getaffinity(0, set.Bytes(), set.get()) == 0) return set.Numbers();
        if (errno != EINVAL) return std::nullopt;
    }
    return std::nullopt;
}

CpuSet SetOf(const std::vector<unsigned>& numbers) {
    unsigned capacity = kFirstSetSize;
    for (const unsigned n : numbers)
        while (n >= capacity && capacity < kLargestSetSize) capacity *= 2;
    CpuSet set(capacity);
    if (set)
        for (const unsigned n : numbers) set.Add(n);
    return set;
}

// Confines the calling thread (0) or another thread to the processors named.
bool Confine(const std::vector<unsigned>& numbers, pthread_t thread) {
    const CpuSet set = SetOf(numbers);
    return set && pthread_setaffinity_np(thread, set.Bytes(), set.get()) == 0;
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

// Starts body(arg) at the highest real-time priority when the process may take it, else as an
// ordinary thread; on the processors of `confine` from its start where given. False when no thread
// could be made (or not on those processors). A refused real-time thread is made and ended before
// the refusal is known, so once refused, `real_time_refused` spares the later ones that attempt.
//
// A thread made on a busy processor is scheduled there at once; a running thread moved to it waits
// out the slice of the task it finds there, several milliseconds.
bool StartThread(pthread_t& thread, void* (*body)(void*), void* arg, bool& real_time_refused,
                 const CpuSet* confine = nullptr) {
    for (const bool real_time : {true, false}) {
        if (real_time && real_time_refused) continue;
        ThreadAttributes attributes;
        if (!attributes.ok()) break;
        if (confine && (!*confine || pthread_attr_setaffinity_np(attributes.get(), confine->Bytes(), confine->get()) != 0))
            return false;
        if (real_time) {
            sched_param param{};
            param.sched_priority = sched_get_priority_max(SCHED_FIFO);
            if (pthread_attr_setinheritsched(attributes.get(), PTHREAD_EXPLICIT_SCHED) != 0 ||
                pthread_attr_setschedpolicy(attributes.get(), SCHED_FIFO) != 0 ||
                pthread_attr_setschedparam(attributes.get(), &param) != 0)
                continue;
        }
        const int failure = pthread_create(&thread, attributes.get(), body, arg);
        if (failure == 0) return true;
        if (real_time && failure == EPERM) real_time_refused = true;
    }
    return !confine && pthread_create(&thread, nullptr, body, arg) == 0;
}

std::uint64_t Nanoseconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<std::uint64_t>(ts.tv_nsec);
}

struct WorkCall {
    const std::function<void()>* work;
};

void* RunWork(void* arg) {
    (*static_cast<WorkCall*>(arg)->work)();
    return nullptr;
}

// One confined run of RunTimeCriticalOn: the thread is made on its processors, so that a refused
// confinement is known before anything is measured.
//
// Every thread is made before any measures, and none ends before all have measured: making and
// ending a thread changes the process's mappings, and the system then interrupts every processor
// the process runs on, which a clock measurement on them would count as time.
struct ConfinedCall {
    const std::function<void(std::size_t)>* work = nullptr;
    std::latch* start = nullptr;
    std::latch* done = nullptr;
    std::size_t index = 0;
    bool ran = false;
};

void* RunConfined(void* arg) {
    auto& call = *static_cast<ConfinedCall*>(arg);
    call.start->wait();
    (*call.work)(call.index);
    call.ran = true;
    call.done->arrive_and_wait();
    return nullptr;
}

class LinuxCpuAccess final : public CpuAccess {
public:
    LinuxCpuAccess() : numbering_(ReadAllowed().value_or(std::vector<unsigned>{})) {
        if (numbering_.Count() > 0) {
            count_ = numbering_.Count();
        } else {
            const long n = sysconf(_SC_NPROCESSORS_ONLN);
            count_ = n > 0 ? static_cast<unsigned>(n) : 1;
        }
    }
    CpuidRegisters Cpuid(std::uint32_t leaf, std::uint32_t subleaf) override {
        unsigned a = 0, b = 0, c = 0, d = 0;
        __cpuid_count(leaf, subleaf, a, b, c, d);
        return {a, b, c, d};
    }
    unsigned ProcessorCount() override { return count_; }
    std::optional<std::uint64_t> Affinity() override {
        if (numbering_.Count() == 0) return std::nullopt;  // no numbering to pin by
        auto numbers = ReadAllowed();
        if (!numbers) return std::nullopt;
        const std::uint64_t mask = numbering_.IndexMask(*numbers);
        // Remember the whole set, so that restoring this mask keeps processors without an index.
        read_[next_read_] = {mask, std::move(*numbers), true};
        next_read_ = (next_read_ + 1) % read_.size();
        return mask;
    }
    bool CanSetAffinity() override { return numbering_.Count() > 0; }
    bool SetAffinity(std::uint64_t mask) override {
        for (const auto& read : read_)
            if (read.valid && read.mask == mask) return ConfineHere(read.numbers);
        const auto numbers = numbering_.SystemNumbers(mask);
        return numbers && ConfineHere(*numbers);
    }
    // The kernel has moved the thread onto its new processors when sched_setaffinity returns; a
    // yield would only hand the processor to whatever else is waiting for it.
    void YieldSlice() override {}
    std::optional<double> StatedClockMhz() override {
        if (!stated_clock_) {
            const posix::SmallFileFolder folder("/sys/devices/system/cpu");
            const std::string cpuinfo = posix::ReadFileStart("/proc/cpuinfo", kCpuinfoStart).value_or("");
            stated_clock_ = StatedClockFromKernelFiles([&folder](std::string_view relative) { return folder.Read(relative); }, cpuinfo);
        }
        return *stated_clock_;
    }
    std::optional<std::uint64_t> ShortClockWindowNs() override { return kClockWindowNs; }
    std::uint64_t TimeStampCounter() override { return __rdtsc(); }
    std::uint64_t PerformanceCounter() override { return Nanoseconds(CLOCK_MONOTONIC_RAW); }
    std::uint64_t PerformanceFrequency() override { return 1000000000ULL; }
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(Nanoseconds(CLOCK_MONOTONIC) / 1000000ULL); }
    void RunTimeCritical(const std::function<void()>& work) override {
        WorkCall call{&work};
        pthread_t thread{};
        if (StartThread(thread, RunWork, &call, real_time_refused_)) {
            pthread_join(thread, nullptr);
            return;
        }
        work();  // no thread to be had: measure here rather than not at all
    }
    bool ConfinesThreads() override { return true; }
    // Every thread is made on its own processors, so all run at once.
    std::vector<bool> RunTimeCriticalOn(std::span<const std::uint64_t> masks,
                                        const std::function<void(std::size_t)>& work) override {
        std::vector<ConfinedCall> calls(masks.size());
        std::vector<pthread_t> threads(masks.size());
        std::vector<bool> started(masks.size(), false);
        std::latch start(1);
        std::latch done(static_cast<std::ptrdiff_t>(masks.size()));
        for (std::size_t i = 0; i < masks.size(); ++i) {
            const auto numbers = numbering_.SystemNumbers(masks[i]);
            if (numbers) {
                calls[i] = {&work, &start, &done, i, false};
                const CpuSet set = SetOf(*numbers);
                started[i] = StartThread(threads[i], RunConfined, &calls[i], real_time_refused_, &set);
            }
            if (!started[i]) done.count_down();  // no thread to wait for
        }
        start.count_down();
        std::vector<bool> ran(masks.size(), false);
        for (std::size_t i = 0; i < masks.size(); ++i) {
            if (!started[i]) continue;
            pthread_join(threads[i], nullptr);
            ran[i] = calls[i].ran;
        }
        return ran;
    }

private:
    // A wider set leaves the thread where it is: on the processor it was pinned to, which was
    // chosen for a question, not for being free. It first moves off it, to where the system
    // places it among the others.
    bool ConfineHere(const std::vector<unsigned>& numbers) {
        if (pinned_ && numbers.size() > 1) {
            std::vector<unsigned> others;
            for (const unsigned n : numbers)
                if (n != *pinned_) others.push_back(n);
            if (others.size() < numbers.size()) Confine(others, pthread_self());
        }
        const bool confined = Confine(numbers, pthread_self());
        if (confined) pinned_ = numbers.size() == 1 ? std::optional<unsigned>(numbers.front()) : std::nullopt;
        return confined;
    }
    std::optional<unsigned> pinned_;
    struct ReadSet {
        std::uint64_t mask = 0;
        std::vector<unsigned> numbers;
        bool valid = false;
    };
    AffinityNumbering numbering_;
    unsigned count_ = 1;
    std::array<ReadSet, 4> read_{};  // nested pinning guards read at most a few distinct masks
    std::size_t next_read_ = 0;
    std::optional<std::optional<double>> stated_clock_;  // read when first asked
    bool real_time_refused_ = false;
};

}  // namespace

std::unique_ptr<CpuAccess> MakeNativeCpuAccess() { return std::make_unique<LinuxCpuAccess>(); }

}  // namespace bw::platform
