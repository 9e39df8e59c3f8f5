// Memory status on Windows: the 64-bit service where the system has it, else the old one.
#include <utility>

#include "platform/backends.h"
#include "platform/windows/service_lookups.h"
#include "platform/windows/win_handles.h"

namespace bw::platform {
namespace {

using GlobalMemoryStatusExFn = BOOL(WINAPI*)(LPMEMORYSTATUSEX);
constexpr DWORD kExtendedStatusSize = 64;  // MEMORYSTATUSEX
constexpr DWORD kClassicStatusSize = 32;   // MEMORYSTATUS
static_assert(sizeof(MEMORYSTATUSEX) == kExtendedStatusSize && sizeof(MEMORYSTATUS) == kClassicStatusSize);

// The 64-bit service is looked up at run time so that the program still starts where it is missing.
class WindowsMemoryStatus final : public MemoryStatusSource {
public:
    WindowsMemoryStatus(const windows::ExportLookup& lookup, windows::ClassicMemoryCall classic)
        : kernel_(LoadLibraryA("kernel32.dll")), classic_(std::move(classic)) {
        if (kernel_) ex_ = windows::ExportAs<GlobalMemoryStatusExFn>(lookup(kernel_.get(), "GlobalMemoryStatusEx"));
        if (!ex_) kernel_.reset();
    }
    MemoryStatus Query() override {
        if (ex_) {
            MEMORYSTATUSEX st{};
            st.dwLength = kExtendedStatusSize;
            ex_(&st);
            return {st.ullTotalPhys, true};
        }
        MEMORYSTATUS st{};
        st.dwLength = kClassicStatusSize;
        classic_(&st);
        return {static_cast<std::uint64_t>(st.dwTotalPhys), false};
    }

private:
    windows::Module kernel_;
    GlobalMemoryStatusExFn ex_ = nullptr;
    windows::ClassicMemoryCall classic_;
};

}  // namespace

namespace windows {

void SystemClassicMemoryCall(MEMORYSTATUS* status) { GlobalMemoryStatus(status); }

std::unique_ptr<MemoryStatusSource> MakeMemoryStatus(ExportLookup lookup, ClassicMemoryCall classic) {
    return std::make_unique<WindowsMemoryStatus>(lookup, std::move(classic));
}

}  // namespace windows

std::unique_ptr<MemoryStatusSource> MakeNativeMemoryStatus() {
    return windows::MakeMemoryStatus(windows::SystemExport, windows::SystemClassicMemoryCall);
}

}  // namespace bw::platform
