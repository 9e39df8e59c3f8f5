// Memory status on Windows: the 64-bit service where the system has it, else the old one.
#include "platform/backends.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace bw::platform {
namespace {

// A module handle that is freed with its owner.
class Module {
public:
    explicit Module(const char* name) : h_(LoadLibraryA(name)) {}
    ~Module() { if (h_) FreeLibrary(h_); }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    HMODULE get() const { return h_; }
    void reset() { if (h_) FreeLibrary(h_); h_ = nullptr; }

private:
    HMODULE h_;
};

using GlobalMemoryStatusExFn = BOOL(WINAPI*)(LPMEMORYSTATUSEX);

// The 64-bit service is looked up at run time so that the program still starts where it is missing.
class WindowsMemoryStatus final : public MemoryStatusSource {
public:
    WindowsMemoryStatus() : kernel_("kernel32.dll") {
        if (kernel_.get())
            ex_ = reinterpret_cast<GlobalMemoryStatusExFn>(
                reinterpret_cast<void (*)()>(GetProcAddress(kernel_.get(), "GlobalMemoryStatusEx")));
        if (!ex_) kernel_.reset();
    }
    MemoryStatus Query() override {
        if (ex_) {
            MEMORYSTATUSEX st{};
            st.dwLength = sizeof st;
            ex_(&st);
            return {st.ullTotalPhys, true};
        }
        MEMORYSTATUS st{};
        st.dwLength = sizeof st;
        GlobalMemoryStatus(&st);
        return {static_cast<std::uint64_t>(st.dwTotalPhys), false};
    }

private:
    Module kernel_;
    GlobalMemoryStatusExFn ex_ = nullptr;
};

}  // namespace

std::unique_ptr<MemoryStatusSource> MakeNativeMemoryStatus() { return std::make_unique<WindowsMemoryStatus>(); }

}  // namespace bw::platform
