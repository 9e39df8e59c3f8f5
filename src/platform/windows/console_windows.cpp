// Standard output of the Windows console tool: wide-character console output where it is a console.
#include "platform/windows/win32.h"

#include <string>
#include <vector>

#include "platform/console.h"

namespace bw::platform {
namespace {

// The system's text for the last error, one line without its final full stop.
OutputWritten LastError() {
    const DWORD code = GetLastError();
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return {s.empty() ? "system error " + std::to_string(code) : s};
}

OutputWritten WriteBytes(HANDLE out, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = bytes.size() > 0x10000 ? 0x10000 : static_cast<DWORD>(bytes.size());
        if (!WriteFile(out, bytes.data(), chunk, &written, nullptr)) return LastError();
        if (written == 0) return {"nothing was written"};
        bytes.remove_prefix(written);
    }
    return {};
}

}  // namespace

OutputWritten WriteConsoleText(std::string_view utf8) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr) return {"there is no standard output"};
    DWORD mode = 0;
    if (!GetConsoleMode(out, &mode)) return WriteBytes(out, utf8);  // redirected: UTF-8 bytes
    if (utf8.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (length <= 0) return LastError();
    std::vector<wchar_t> wide(static_cast<std::size_t>(length));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    std::size_t done = 0;
    while (done < wide.size()) {
        DWORD chunk = static_cast<DWORD>(wide.size() - done);
        if (chunk > 8192) chunk = 8192;  // old consoles refuse very large writes
        DWORD written = 0;
        if (!WriteConsoleW(out, wide.data() + done, chunk, &written, nullptr)) return LastError();
        if (written == 0) return {"nothing was written"};
        done += written;
    }
    return {};
}

OutputWritten WriteRawBytes(std::string_view bytes) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr) return {"there is no standard output"};
    return WriteBytes(out, bytes);
}

std::optional<CopyProblem> CopyWithClipboardClient(std::string_view, std::chrono::milliseconds) {
    return CopyProblem{false, "the Windows clipboard is used directly, not through a client program"};
}

}  // namespace bw::platform
