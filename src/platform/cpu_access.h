// CPUID, processor affinity and the clocks the speed measurement reads.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace bw::platform {

struct CpuidRegisters {
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

class CpuAccess {
public:
    virtual ~CpuAccess() = default;
    // Executes CPUID on the processor the caller currently runs on.
    virtual CpuidRegisters Cpuid(std::uint32_t leaf, std::uint32_t subleaf) = 0;
    // The operating system's number of logical processors (at least 1).
    virtual unsigned ProcessorCount() = 0;
    // Affinity of the process (Windows) or the calling thread (Linux); empty when unavailable.
    // Bit i stands for logical processor i.
    virtual std::optional<std::uint64_t> Affinity() = 0;
    // Whether the affinity can be changed at all (the setter was found at start).
    virtual bool CanSetAffinity() = 0;
    virtual bool SetAffinity(std::uint64_t mask) = 0;
    // Gives up the rest of the time slice so that a new affinity takes effect (nothing where the
    // system moves the caller before SetAffinity returns).
    virtual void YieldSlice() = 0;
    // The processor clock the system states, in MHz, where it states the nominal one; empty where
    // it has to be measured.
    virtual std::optional<double> StatedClockMhz() { return std::nullopt; }
    // Where a new process's first clock reads come late: the measurement's window by the
    // performance counter, in nanoseconds, after one throw-away read of each clock. Empty: five
    // milliseconds of the tick count.
    virtual std::optional<std::uint64_t> ShortClockWindowNs() { return std::nullopt; }
    virtual std::uint64_t TimeStampCounter() = 0;
    // A monotonic high-resolution counter and its ticks per second.
    virtual std::uint64_t PerformanceCounter() = 0;
    virtual std::uint64_t PerformanceFrequency() = 0;
    // Milliseconds since some start, wrapping at 2^32.
    virtual std::uint32_t TickCount() = 0;
    // Runs work on a new thread at the highest priority the process may take and waits for it.
    virtual void RunTimeCritical(const std::function<void()>& work) = 0;
    // Whether RunTimeCriticalOn makes each thread on its processors, at once (a pin of the caller
    // to a busy processor waits out the slice of what runs there; a thread made there does not).
    virtual bool ConfinesThreads() { return false; }
    // Runs work(i) confined to the processors of masks[i], for every i, at the priority of
    // RunTimeCritical, and waits for all of them. Answers for each i whether its work ran so
    // confined: work(i) is not run where the confinement was refused. This one pins the process to
    // each mask in turn; a platform with per-thread affinity runs them all at the same time.
    virtual std::vector<bool> RunTimeCriticalOn(std::span<const std::uint64_t> masks,
                                                const std::function<void(std::size_t)>& work) {
        std::vector<bool> ran(masks.size(), false);
        const auto saved = Affinity();
        if (!saved || !CanSetAffinity()) return ran;
        for (std::size_t i = 0; i < masks.size(); ++i) {
            if (!SetAffinity(masks[i])) continue;
            YieldSlice();
            RunTimeCritical([&] { work(i); });
            ran[i] = true;
        }
        SetAffinity(*saved);
        return ran;
    }
};

// Hands every question to another access: the base of the wrappers that change one answer.
class ForwardingCpuAccess : public CpuAccess {
public:
    explicit ForwardingCpuAccess(CpuAccess& inner) : inner_(inner) {}
    CpuidRegisters Cpuid(std::uint32_t leaf, std::uint32_t subleaf) override { return inner_.Cpuid(leaf, subleaf); }
    unsigned ProcessorCount() override { return inner_.ProcessorCount(); }
    std::optional<std::uint64_t> Affinity() override { return inner_.Affinity(); }
    bool CanSetAffinity() override { return inner_.CanSetAffinity(); }
    bool SetAffinity(std::uint64_t mask) override { return inner_.SetAffinity(mask); }
    void YieldSlice() override { inner_.YieldSlice(); }
    std::optional<double> StatedClockMhz() override { return inner_.StatedClockMhz(); }
    std::optional<std::uint64_t> ShortClockWindowNs() override { return inner_.ShortClockWindowNs(); }
    std::uint64_t TimeStampCounter() override { return inner_.TimeStampCounter(); }
    std::uint64_t PerformanceCounter() override { return inner_.PerformanceCounter(); }
    std::uint64_t PerformanceFrequency() override { return inner_.PerformanceFrequency(); }
    std::uint32_t TickCount() override { return inner_.TickCount(); }
    void RunTimeCritical(const std::function<void()>& work) override { inner_.RunTimeCritical(work); }
    bool ConfinesThreads() override { return inner_.ConfinesThreads(); }
    std::vector<bool> RunTimeCriticalOn(std::span<const std::uint64_t> masks,
                                        const std::function<void(std::size_t)>& work) override {
        return inner_.RunTimeCriticalOn(masks, work);
    }

protected:
    CpuAccess& Inner() { return inner_; }

private:
    CpuAccess& inner_;
};

}  // namespace bw::platform
