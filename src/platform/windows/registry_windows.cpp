// Win32 answers for memory status, display, the registry (read-only) and the Windows 9x ROM.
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

using EnumDisplayDevicesFn = BOOL(WINAPI*)(LPCSTR, DWORD, PDISPLAY_DEVICEA, DWORD);

// EnumDisplayDevicesA is looked up at run time: Windows 95 and NT 4.0 lack it, and without it there
// is no display device to name.
class WindowsDisplay final : public DisplaySource {
public:
    WindowsDisplay() {
        if (HMODULE user = GetModuleHandleA("user32.dll"))
            enum_devices_ = reinterpret_cast<EnumDisplayDevicesFn>(
                reinterpret_cast<void (*)()>(GetProcAddress(user, "EnumDisplayDevicesA")));
    }
    std::optional<std::string> AdapterName() override {
        DISPLAY_DEVICEA dd{};
        dd.cb = sizeof dd;
        if (!enum_devices_ || !enum_devices_(nullptr, 0, &dd, 0)) return std::nullopt;
        return std::string(dd.DeviceString, strnlen(dd.DeviceString, sizeof dd.DeviceString));
    }
    std::vector<DisplayMode> Modes() override {
        // A guard against a driver that never stops answering.
        constexpr DWORD kMaxModes = 1u << 16;
        std::vector<DisplayMode> modes;
        DEVMODEA dm{};
        dm.dmSize = sizeof dm;
        for (DWORD i = 0; i < kMaxModes && EnumDisplaySettingsA(nullptr, i, &dm); ++i)
            modes.push_back({static_cast<unsigned>(dm.dmPelsWidth), static_cast<unsigned>(dm.dmPelsHeight)});
        return modes;
    }

private:
    EnumDisplayDevicesFn enum_devices_ = nullptr;
};

// An open key, closed with its owner.
class WindowsKey final : public RegistryKey {
public:
    explicit WindowsKey(HKEY h) : h_(h) {}
    ~WindowsKey() override { RegCloseKey(h_); }
    WindowsKey(const WindowsKey&) = delete;
    WindowsKey& operator=(const WindowsKey&) = delete;

    std::optional<RegValue> Value(std::string_view name) override {
        const std::string n(name);
        // The size can change between the two calls; try again a few times if it grows.
        for (int attempt = 0; attempt < 4; ++attempt) {
            DWORD type = 0, size = 0;
            if (RegQueryValueExA(h_, n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
            RegValue v;
            v.data.resize(size);
            LONG rc = RegQueryValueExA(h_, n.c_str(), nullptr, &type, size ? v.data.data() : nullptr, &size);
            if (rc == ERROR_MORE_DATA) continue;
            if (rc != ERROR_SUCCESS) return std::nullopt;
            v.data.resize(size);
            switch (type) {
                case REG_SZ: v.type = RegType::Sz; break;
                case REG_EXPAND_SZ: v.type = RegType::ExpandSz; break;
                case REG_BINARY: v.type = RegType::Binary; break;
                case REG_DWORD: v.type = RegType::Dword; break;
                case REG_MULTI_SZ: v.type = RegType::MultiSz; break;
                default: v.type = RegType::Other; break;
            }
            return v;
        }
        return std::nullopt;
    }

private:
    HKEY h_;
};

class WindowsRegistry final : public Registry {
public:
    std::unique_ptr<RegistryKey> OpenLocalMachine(std::string_view path) override { return Open(path, KEY_READ); }
    // Windows 2000 does not know the view flag; where the flag itself is refused (anything but a
    // missing key), the key is opened without it, which on a 32-bit system is the same key.
    std::unique_ptr<RegistryKey> OpenLocalMachine64(std::string_view path) override {
        LONG rc = ERROR_SUCCESS;
        if (auto key = Open(path, KEY_READ | KEY_WOW64_64KEY, &rc)) return key;
        if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return nullptr;
        return Open(path, KEY_READ);
    }

private:
    static std::unique_ptr<RegistryKey> Open(std::string_view path, REGSAM access, LONG* error = nullptr) {
        while (!path.empty() && path.front() == '\\') path.remove_prefix(1);
        const std::string p(path);
        HKEY h = nullptr;
        const LONG rc = RegOpenKeyExA(HKEY_LOCAL_MACHINE, p.c_str(), 0, access, &h);
        if (error) *error = rc;
        if (rc != ERROR_SUCCESS) return nullptr;
        return std::make_unique<WindowsKey>(h);
    }
};

// On the Windows 9x family the system ROM is visible to every process at its linear address.
// ReadProcessMemory on the own process reports an unreadable range as a failure instead of faulting,
// so the same call is also safe on the NT family, where these addresses are not mapped.
class WindowsRom final : public RomReader {
public:
    std::optional<std::vector<std::uint8_t>> Read(std::uint32_t address, std::size_t length) override {
        std::vector<std::uint8_t> bytes(length);
        SIZE_T got = 0;
        if (!ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(static_cast<std::uintptr_t>(address)),
                               bytes.data(), length, &got) ||
            got != length)
            return std::nullopt;
        return bytes;
    }
};

}  // namespace

std::unique_ptr<MemoryStatusSource> MakeNativeMemoryStatus() { return std::make_unique<WindowsMemoryStatus>(); }
std::unique_ptr<DisplaySource> MakeNativeDisplay() { return std::make_unique<WindowsDisplay>(); }
std::unique_ptr<Registry> MakeNativeRegistry() { return std::make_unique<WindowsRegistry>(); }
std::unique_ptr<RomReader> MakeNativeRom() { return std::make_unique<WindowsRom>(); }

}  // namespace bw::platform
