// The version interfaces, the native architecture, system metrics, the "ver" capture and the Wine
// check on Windows.
#include <random>

#include "platform/backends.h"
#include "platform/command_capture.h"
#include "platform/windows/service_lookups.h"
#include "platform/windows/win_handles.h"

namespace bw::platform {
namespace {

// Both sizes are checked against the real structures in Version, which uses them to tell the
// system which record it is given.
constexpr DWORD kExtendedRecordSize = 156;  // OSVERSIONINFOEXA
constexpr DWORD kBasicRecordSize = 148;     // OSVERSIONINFOA
constexpr DWORD kStartupInfoSize = 68;
constexpr DWORD kCreationFlags = CREATE_NEW_CONSOLE | CREATE_NEW_PROCESS_GROUP;  // 0x210

// The system operations that RunCommandCapture is given to work with. CaptureVer makes a fresh one
// for each capture.
class WindowsCommandHost final : public CommandHost {
public:
    // The process id goes into the upper half of the seed, so that processes started within the
    // same tick still tend to draw different numbers.
    WindowsCommandHost() : random_(GetTickCount() ^ (GetCurrentProcessId() << 16)) {}

    std::optional<std::string> Environment(std::string_view name) override {
        std::string n(name);
        // With no buffer the call returns the size including the terminator, or 0 when the
        // variable does not exist.
        DWORD need = GetEnvironmentVariableA(n.c_str(), nullptr, 0);
        if (need == 0) return std::nullopt;
        std::string value(need, '\0');
        DWORD got = GetEnvironmentVariableA(n.c_str(), value.data(), need);
        // On success the count leaves out the terminator: a value of 4 characters gives need 5 and
        // got 4. A count of need or more means the value grew between the calls. An empty value
        // gives 0 and reads as missing.
        if (got == 0 || got >= need) return std::nullopt;
        value.resize(got);
        return value;
    }

    bool CreateExclusive(const std::string& path) override {
        // CREATE_NEW fails when the file exists, so true means that this call created it. The
        // handle is not kept; an empty file remains.
        return static_cast<bool>(windows::OwnFileHandle(
            CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    }

    bool RunAndWait(const CommandRun& run) override {
        STARTUPINFOA si{};
        si.cb = kStartupInfoSize;
        // Without this flag the system ignores wShowWindow and the new console would be visible.
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_HIDE;
        PROCESS_INFORMATION pi{};
        std::string line = run.command_line;  // CreateProcessA may write into it
        // With no application name, the program is taken from the start of the command line.
        // Handles are not inherited by the child.
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, kCreationFlags, nullptr, nullptr, &si, &pi))
            return false;
        const windows::KernelHandle process(pi.hProcess), thread(pi.hThread);
        // Waits without a time limit. The exit code is not looked at, so true means only that the
        // process started and ended.
        WaitForSingleObject(process.get(), INFINITE);
        return true;
    }

    // Plain ReadFile rather than a C++ stream: the runtime's stream functions need a newer C library
    // than Windows 98 and NT 4 ship.
    std::optional<std::string> ReadWhole(const std::string& path) override {
        // Sharing for writing lets the open succeed while another process still has the file open
        // for writing.
        const windows::KernelHandle file = windows::OwnFileHandle(CreateFileA(
            path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
            nullptr));
        if (!file) return std::nullopt;
        std::string text;
        char chunk[4096];
        DWORD got = 0;
        while (ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
        // A read error ends the loop just as the end of the file does, so the text may be partial.
        // An empty file gives an empty string, not nothing.
        return text;
    }

    void RemoveFile(const std::string& path) override { DeleteFileA(path.c_str()); }

    // Through UTF-16, so that the code pages are the system's own; single-byte pages keep the length.
    std::string FromOemCodePage(std::string text) override {
        if (text.empty()) return text;
        // Each conversion is measured first and then done. If either measurement fails, the text
        // is returned unconverted.
        int wide = MultiByteToWideChar(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        if (wide <= 0) return text;
        std::wstring w(static_cast<std::size_t>(wide), L'\0');
        MultiByteToWideChar(CP_OEMCP, 0, text.data(), static_cast<int>(text.size()), w.data(), wide);
        int narrow = WideCharToMultiByte(CP_ACP, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
        if (narrow <= 0) return text;
        std::string out(static_cast<std::size_t>(narrow), '\0');
        WideCharToMultiByte(CP_ACP, 0, w.data(), wide, out.data(), narrow, nullptr, nullptr);
        return out;
    }

    // This generator yields 1 to 2147483646, so neither 0 nor a value with the top bit set comes
    // out.
    std::uint32_t Random() override { return static_cast<std::uint32_t>(random_()); }

private:
    std::minstd_rand random_;
};

class WindowsOsVersion final : public OsVersionSource {
public:
    WindowsOsVersion(windows::ExportLookup lookup, windows::VersionCall version)
        : lookup_(std::move(lookup)), version_(std::move(version)) {}

    std::optional<VersionRecord> Version() override {
        OSVERSIONINFOEXA ex{};
        static_assert(sizeof ex == kExtendedRecordSize && sizeof(OSVERSIONINFOA) == kBasicRecordSize);
        ex.dwOSVersionInfoSize = kExtendedRecordSize;
        VersionRecord r;
        // Tries the extended record first; Windows 9x and early NT 4.0 refuse its size. The cast
        // works because both records begin with the same fields.
        if (version_(reinterpret_cast<OSVERSIONINFOA*>(&ex))) {
            r.extended = true;
            r.suite_mask = ex.wSuiteMask;
            r.product_type = ex.wProductType;
        } else {
            // Starts again from a zeroed record, then asks with the basic size. The suite and
            // product fields are not copied on this path.
            ex = OSVERSIONINFOEXA{};
            ex.dwOSVersionInfoSize = kBasicRecordSize;
            if (!version_(reinterpret_cast<OSVERSIONINFOA*>(&ex))) return std::nullopt;
        }
        r.platform_id = ex.dwPlatformId;
        r.major = ex.dwMajorVersion;
        r.minor = ex.dwMinorVersion;
        r.build = ex.dwBuildNumber;
        // The length is bounded by the field, so a text that fills it without a terminator is not
        // read past its end.
        r.service_pack.assign(ex.szCSDVersion, strnlen(ex.szCSDVersion, sizeof ex.szCSDVersion));
        return r;
    }

    std::optional<std::uint16_t> NativeArchitecture() override {
        using NativeInfo = void(WINAPI*)(LPSYSTEM_INFO);
        SYSTEM_INFO si{};
        // GetNativeSystemInfo is missing before Windows XP. It matters for a 32-bit program on
        // 64-bit Windows: there GetSystemInfo reports x86 (0), while the native call reports x64
        // (9).
        const auto native = windows::ExportAs<NativeInfo>(lookup_(GetModuleHandleA("kernel32.dll"), "GetNativeSystemInfo"));
        if (native)
            native(&si);
        else
            GetSystemInfo(&si);
        return si.wProcessorArchitecture;
    }

    int SystemMetric(int index) override { return GetSystemMetrics(index); }

    std::optional<std::string> CaptureVer() override {
        WindowsCommandHost host;
        // ComSpec names the command interpreter; without it no capture is attempted.
        if (!host.Environment("ComSpec")) return std::nullopt;
        std::string out = RunCommandCapture(host, "ver");
        if (out.empty()) return std::nullopt;  // no usable interpreter
        return out;
    }

    bool IsWine() override {
        windows::Module ntdll(LoadLibraryA("ntdll.dll"));
        if (!ntdll) return false;
        // Wine's ntdll exports this name and the Windows one does not. Only its presence is
        // tested; the pointer is never called, so the signature given here does not matter.
        return windows::Export<void (*)()>(ntdll.get(), "wine_get_version") != nullptr;
    }

    std::optional<LinuxRelease> Linux() override { return std::nullopt; }

private:
    windows::ExportLookup lookup_;
    windows::VersionCall version_;
};

}  // namespace

namespace windows {

// A null module gives null, so a library that failed to load looks the same as a missing export.
FARPROC SystemExport(HMODULE module, const char* name) { return module ? GetProcAddress(module, name) : nullptr; }
// From Windows 8.1 on, this call reports 6.2 to a program whose manifest does not declare support
// for the newer system.
BOOL SystemVersionCall(OSVERSIONINFOA* record) { return GetVersionExA(record); }

std::unique_ptr<OsVersionSource> MakeOsVersion(ExportLookup lookup, VersionCall version) {
    return std::make_unique<WindowsOsVersion>(std::move(lookup), std::move(version));
}
std::unique_ptr<CommandHost> MakeCommandHost() { return std::make_unique<WindowsCommandHost>(); }

}  // namespace windows

std::unique_ptr<OsVersionSource> MakeNativeOsVersion(const NativeSettings&) {
    return windows::MakeOsVersion(windows::SystemExport, windows::SystemVersionCall);
}

}  // namespace bw::platform
