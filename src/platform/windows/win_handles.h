// Owners of the Win32 handles the backends open.
#pragma once
#include "platform/windows/win32.h"

#include <memory>

namespace bw::platform::win {

struct KernelHandleCloser {
    void operator()(HANDLE h) const noexcept {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};
using KernelHandle = std::unique_ptr<void, KernelHandleCloser>;

// A file handle: CreateFileA reports failure as INVALID_HANDLE_VALUE, not as null.
inline KernelHandle OwnFileHandle(HANDLE h) { return KernelHandle(h == INVALID_HANDLE_VALUE ? nullptr : h); }

struct GlobalFreer {
    void operator()(HGLOBAL h) const noexcept {
        if (h != nullptr) ::GlobalFree(h);
    }
};
// A global memory block until the system takes it over (release() on hand-over).
using GlobalBlock = std::unique_ptr<void, GlobalFreer>;

struct WindowDestroyer {
    void operator()(HWND w) const noexcept {
        if (w != nullptr) ::DestroyWindow(w);
    }
};
using OwnedWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

}  // namespace bw::platform::win
