// CPUID, process affinity and clocks on Windows. The affinity functions are looked up at run
// time, so the program still starts where the system lacks them.
#include "platform/windows/win32.h"

#include <cpuid.h>
#include <x86intrin.h>

#include "platform/backends.h"
#include "platform/windows/win_handles.h"

namespace bw::platform {
namespace {

using GetAffinityFn = BOOL(WINAPI*)(HANDLE, PDWORD_PTR, PDWORD_PTR);
using SetAffinityFn = BOOL(WINAPI*)(HANDLE, DWORD_PTR);

DWORD WINAPI RunWork(LPVOID arg) {
    (*static_cast<const std::function<void()>*>(arg))();
    return 0;
}

class WindowsCpuAccess final : public CpuAccess {
public:
    WindowsCpuAccess() {
        HMODULE kernel = LoadLibraryA("KERNEL32.DLL");  // stays loaded: the process already uses it
        get_affinity_ = windows::Export<GetAffinityFn>(kernel, "GetProcessAffinityMask");
        set_affinity_ = windows::Export<SetAffinityFn>(kernel, "SetProcessAffinityMask");
    }
    CpuidRegisters Cpuid(std::uint32_t leaf, std::uint32_t subleaf) override {
        unsigned a = 0, b = 0, c = 0, d = 0;
        __cpuid_count(leaf, subleaf, a, b, c, d);
        return {a, b, c, d};
    }
    unsigned ProcessorCount() override {
        SYSTEM_INFO info{};
        GetSystemInfo(&info);
        return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
    }
    std::optional<std::uint64_t> Affinity() override {
        if (!get_affinity_) return std::nullopt;
        DWORD_PTR process = 0, system = 0;
        if (!get_affinity_(GetCurrentProcess(), &process, &system)) return std::nullopt;
        return static_cast<std::uint64_t>(process);
    }
    bool CanSetAffinity() override { return set_affinity_ != nullptr; }
    bool SetAffinity(std::uint64_t mask) override {
        if (!set_affinity_) return false;
        return set_affinity_(GetCurrentProcess(), static_cast<DWORD_PTR>(mask)) != 0;
    }
    void YieldSlice() override { Sleep(0); }
    std::uint64_t TimeStampCounter() override { return __rdtsc(); }
    std::uint64_t PerformanceCounter() override {
        LARGE_INTEGER value{};
        QueryPerformanceCounter(&value);
        return static_cast<std::uint64_t>(value.QuadPart);
    }
    std::uint64_t PerformanceFrequency() override {
        LARGE_INTEGER value{};
        if (!QueryPerformanceFrequency(&value) || value.QuadPart <= 0) return 0;
        return static_cast<std::uint64_t>(value.QuadPart);
    }
    std::uint32_t TickCount() override { return GetTickCount(); }
    void RunTimeCritical(const std::function<void()>& work) override {
        // Created suspended so that the priority holds before the first instruction runs. Windows 9x
        // refuses to create a thread without a place for its identifier.
        DWORD thread_id = 0;
        const windows::KernelHandle thread(CreateThread(nullptr, 0, RunWork, const_cast<std::function<void()>*>(&work),
                                        CREATE_SUSPENDED, &thread_id));
        if (!thread) {
            work();  // no thread to be had: measure here rather than not at all
            return;
        }
        SetThreadPriority(thread.get(), THREAD_PRIORITY_TIME_CRITICAL);
        ResumeThread(thread.get());
        WaitForSingleObject(thread.get(), INFINITE);
    }

private:
    GetAffinityFn get_affinity_ = nullptr;
    SetAffinityFn set_affinity_ = nullptr;
};

}  // namespace

std::unique_ptr<CpuAccess> MakeNativeCpuAccess() { return std::make_unique<WindowsCpuAccess>(); }

}  // namespace bw::platform
