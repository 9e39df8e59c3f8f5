// Owners of the kernel handles and modules the disk and version backends open.
#pragma once
#include <windows.h>

#include <memory>

namespace bw::platform::win {

struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// Empty for INVALID_HANDLE_VALUE, so that a failed open reads as false.
inline UniqueHandle Own(HANDLE h) { return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h); }

struct ModuleFreer {
    void operator()(HMODULE m) const {
        if (m) FreeLibrary(m);
    }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

}  // namespace bw::platform::win
