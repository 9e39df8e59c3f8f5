// The interactive side of a run on Windows: instance marker, window search, clipboard, message box,
// and the check of the program's own file.
#include "platform/windows/win32.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/backends.h"
#include "platform/pe_checksum.h"
#include "platform/windows/win_handles.h"

namespace bw::platform {
namespace {

constexpr DWORD kInstanceMarkerSize = 64;
constexpr UINT kShareableMoveable = GMEM_MOVEABLE | GMEM_DDESHARE;  // 0x2002
// Another program may hold the clipboard for a moment; wait about a second for it.
constexpr int kClipboardAttempts = 20;
constexpr DWORD kClipboardPauseMs = 50;

class WindowsClipboardSession final : public ClipboardSession {
public:
    ~WindowsClipboardSession() override { Close(); }
    bool Empty() override { return open_ && ::EmptyClipboard() != FALSE; }
    bool SetData(std::uint32_t format, std::string_view bytes) override {
        if (!open_) return false;
        windows::GlobalBlock block(::GlobalAlloc(kShareableMoveable, bytes.empty() ? 1 : bytes.size()));
        if (!block) return false;
        void* p = ::GlobalLock(block.get());
        if (p == nullptr) return false;
        if (!bytes.empty()) std::memcpy(p, bytes.data(), bytes.size());
        ::GlobalUnlock(block.get());
        if (::SetClipboardData(format, block.get()) == nullptr) return false;
        block.release();  // the system owns the block now
        return true;
    }
    void Close() override {
        if (open_) ::CloseClipboard();
        open_ = false;
    }

private:
    bool open_ = true;
};

// The program's own executable file, read whole; empty when it cannot be read.
std::vector<std::uint8_t> ReadOwnImage() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) break;
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);  // cut: try a larger buffer
    }
    windows::KernelHandle file = windows::OwnFileHandle(::CreateFileA(path.data(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    const DWORD size = ::GetFileSize(file.get(), nullptr);
    if (size == INVALID_FILE_SIZE || size == 0) return {};
    std::vector<std::uint8_t> image(size);
    DWORD done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), image.data() + done, size - done, &got, nullptr) || got == 0) return {};
        done += got;
    }
    return image;
}

class WindowsDesktop final : public Desktop {
public:
    bool CreateInstanceMarker(std::string_view name) override {
        const std::string n(name);
        HANDLE h = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kInstanceMarkerSize,
                                        n.c_str());
        const bool existed = h != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS;
        // Kept open as long as this desktop lives, which is the whole run: the marker must stay
        // visible to copies started later.
        if (h != nullptr) markers_.emplace_back(h);
        return existed;
    }
    WindowId FindTopLevelByTitle(std::string_view title) override {
        const std::string t(title);
        return reinterpret_cast<WindowId>(::FindWindowA(nullptr, t.c_str()));
    }
    WindowId FindTopLevelByClass(std::string_view class_name) override {
        const std::string c(class_name);
        return reinterpret_cast<WindowId>(::FindWindowA(c.c_str(), nullptr));
    }
    void BringToFront(WindowId window) override {
        if (window != 0) ::SetForegroundWindow(reinterpret_cast<HWND>(window));
    }
    void Post(WindowId window, std::uint32_t message) override {
        if (window != 0) ::PostMessageA(reinterpret_cast<HWND>(window), message, 0, 0);
    }
    std::unique_ptr<ClipboardSession> OpenClipboard() override {
        // The clipboard needs an owner window for SetClipboardData after EmptyClipboard; a hidden
        // static control serves (message-only windows do not exist on Windows 98).
        if (!owner_)
            owner_.reset(::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                           ::GetModuleHandleA(nullptr), nullptr));
        for (int attempt = 0; attempt < kClipboardAttempts; ++attempt) {
            if (attempt > 0) ::Sleep(kClipboardPauseMs);
            if (::OpenClipboard(owner_.get())) return std::make_unique<WindowsClipboardSession>();
        }
        return nullptr;
    }
    void ShowMessage(std::string_view text, std::string_view caption, std::uint32_t style,
                     std::uint16_t language) override {
        const std::string t(text), c(caption);
        ::MessageBoxExA(nullptr, t.c_str(), c.c_str(), style, language);
    }
    bool OwnImageIntact() override {
        // An unreadable or unstamped file counts as altered: the check must not pass by failing.
        const auto image = ReadOwnImage();
        return PeChecksumMatches(image);
    }

private:
    std::vector<windows::KernelHandle> markers_;
    windows::OwnedWindow owner_;
};

}  // namespace

std::unique_ptr<Desktop> MakeNativeDesktop() { return std::make_unique<WindowsDesktop>(); }

}  // namespace bw::platform
