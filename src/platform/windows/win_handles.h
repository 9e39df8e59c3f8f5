// Owners of the Win32 handles the backends open, and the typed look-up of a run-time export.
#pragma once
#include "platform/windows/win32.h"

#include <memory>
#include <type_traits>

namespace bw::platform::windows {

struct KernelHandleCloser {
    void operator()(HANDLE h) const noexcept {
        if (h != nullptr && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
};
using KernelHandle = std::unique_ptr<void, KernelHandleCloser>;

// A file handle: CreateFileA reports failure as INVALID_HANDLE_VALUE, not as null, and an owner made
// here reads as empty for it.
inline KernelHandle OwnFileHandle(HANDLE h) { return KernelHandle(h == INVALID_HANDLE_VALUE ? nullptr : h); }

struct ModuleFreer {
    void operator()(HMODULE m) const noexcept {
        if (m != nullptr) ::FreeLibrary(m);
    }
};
// A module this code loaded itself (LoadLibraryA); modules found with GetModuleHandle are not owned.
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

struct RegistryKeyCloser {
    void operator()(HKEY k) const noexcept {
        if (k != nullptr) ::RegCloseKey(k);
    }
};
using RegistryKeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, RegistryKeyCloser>;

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

// An export's generic entry point as the function pointer it really is (null stays null): the cast
// names its real signature.
template <typename Fn>
Fn ExportAs(FARPROC entry) {
    static_assert(std::is_pointer_v<Fn> && std::is_function_v<std::remove_pointer_t<Fn>>,
                  "an export is a function pointer type");
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(entry));
}

// An export looked up at run time, typed; null when the module or the export is absent.
template <typename Fn>
Fn Export(HMODULE module, const char* name) {
    return module == nullptr ? nullptr : ExportAs<Fn>(::GetProcAddress(module, name));
}

}  // namespace bw::platform::windows
