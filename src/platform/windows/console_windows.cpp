// Standard output of the Windows console tool: wide-character console output where it is a console.
#include "platform/windows/win32.h"

#include <algorithm>
#include <string>

#include "platform/ansi_code_page.h"
#include "platform/console.h"
#include "platform/windows/console_calls.h"

namespace bw::platform {
namespace {

// Why the last write failed: the system's text for its error, one line without its final full stop.
OutputWritten LastError() {
    const DWORD code = GetLastError();
    // The exported writers clear the error before they write, so a zero here means that no system
    // call reported a failure: for example, WriteFile succeeded but took no bytes.
    if (code == ERROR_SUCCESS) return {"nothing was written"};
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   text, sizeof text, nullptr);
    // When the system has no text for the code, n is 0 and s stays empty, so the number is given
    // instead. Otherwise "Access is denied.\r\n" comes out as "Access is denied".
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return {s.empty() ? "system error " + std::to_string(code) : s};
}

// Repeats WriteFile until the view is used up, since one call may take only part of a piece. Empty
// input succeeds without a call.
bool WriteBytes(HANDLE out, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        // At most 65536 bytes go per call: 150000 bytes are offered as 65536, 65536 and 18928 when
        // each call takes its whole piece.
        const DWORD chunk = bytes.size() > 0x10000 ? 0x10000 : static_cast<DWORD>(bytes.size());
        // Zero bytes written must count as failure, or the loop would never advance.
        if (!WriteFile(out, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

namespace windows {

ConsoleCalls SystemConsoleCalls(HANDLE out) {
    ConsoleCalls calls;
    calls.utf8_to_wide = [](std::string_view utf8) -> std::optional<std::wstring> {
        // MultiByteToWideChar fails on a length of 0, so empty text is answered before the call
        // and not mistaken for a system that cannot convert.
        if (utf8.empty()) return std::wstring();
        const int n = static_cast<int>(utf8.size());
        const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, nullptr, 0);
        if (length <= 0) return std::nullopt;
        std::wstring wide(static_cast<std::size_t>(length), L'\0');
        if (MultiByteToWideChar(CP_UTF8, 0, utf8.data(), n, wide.data(), length) != length) return std::nullopt;
        return wide;
    };
    // The handle is captured by value and not owned, so it must stay open as long as these calls
    // are used.
    calls.write_wide = [out](std::wstring_view piece) -> DWORD {
        DWORD written = 0;
        if (!WriteConsoleW(out, piece.data(), static_cast<DWORD>(piece.size()), &written, nullptr)) return 0;
        return written;
    };
    calls.output_code_page = [] { return GetConsoleOutputCP(); };
    calls.wide_to_code_page = [](std::wstring_view wide, UINT code_page) -> std::optional<std::string> {
        if (wide.empty()) return std::string();
        const int n = static_cast<int>(wide.size());
        const int length = WideCharToMultiByte(code_page, 0, wide.data(), n, nullptr, 0, "?", nullptr);
        if (length <= 0) return std::nullopt;
        std::string bytes(static_cast<std::size_t>(length), '\0');
        if (WideCharToMultiByte(code_page, 0, wide.data(), n, bytes.data(), length, "?", nullptr) != length)
            return std::nullopt;
        return bytes;
    };
    calls.write_bytes = [out](std::string_view bytes) { return WriteBytes(out, bytes); };
    return calls;
}

bool WriteConsoleTextThrough(const ConsoleCalls& calls, std::string_view utf8) {
    if (utf8.empty()) return true;
    std::wstring wide;
    if (auto converted = calls.utf8_to_wide(utf8)) {
        wide = std::move(*converted);
    } else {
        const std::u16string decoded = Utf8ToUtf16(utf8);  // UTF-16 either way: wchar_t is 16 bits here
        wide.assign(decoded.begin(), decoded.end());
    }
    std::size_t done = 0;
    while (done < wide.size()) {
        // A text of 20000 units goes as 8192, 8192 and 3616.
        const std::size_t chunk = std::min<std::size_t>(wide.size() - done, 8192);  // old consoles refuse very large writes
        const DWORD written = calls.write_wide(std::wstring_view(wide).substr(done, chunk));
        // done still marks the first unit not yet shown, so the byte path below resumes there and
        // repeats nothing.
        if (written == 0) break;
        // Capped at the piece's length: a larger count would carry done past the end, where substr
        // throws.
        done += std::min<std::size_t>(written, chunk);
    }
    if (done == wide.size()) return true;
    // The rest in the console's own code page; where even that conversion fails, ASCII stands and
    // every other character reads '?'.
    const std::wstring_view rest = std::wstring_view(wide).substr(done);
    auto bytes = calls.wide_to_code_page(rest, calls.output_code_page());
    if (!bytes) {
        bytes.emplace();
        // The second half of a surrogate pair is skipped, so U+1F600 (D83D DE00) gives one '?' and
        // not two.
        for (const wchar_t c : rest)
            if (c < 0xDC00 || c > 0xDFFF) bytes->push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return calls.write_bytes(*bytes);
}

}  // namespace windows

OutputWritten WriteConsoleText(std::string_view utf8) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr) return {"there is no standard output"};
    // Cleared so that LastError cannot report an error left over from earlier, unrelated calls.
    SetLastError(ERROR_SUCCESS);
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, which makes it the test for redirection;
    // the mode itself is not used.
    if (!GetConsoleMode(out, &mode)) {  // redirected: UTF-8 bytes
        // The failed GetConsoleMode has set an error of its own, which would otherwise be reported
        // as the reason for a failed write.
        SetLastError(ERROR_SUCCESS);
        return WriteBytes(out, utf8) ? OutputWritten{} : LastError();
    }
    return windows::WriteConsoleTextThrough(windows::SystemConsoleCalls(out), utf8) ? OutputWritten{} : LastError();
}

// Passes the bytes on unconverted, even when the output is a console.
OutputWritten WriteRawBytes(std::string_view bytes) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == INVALID_HANDLE_VALUE || out == nullptr) return {"there is no standard output"};
    SetLastError(ERROR_SUCCESS);
    return WriteBytes(out, bytes) ? OutputWritten{} : LastError();
}

bool StandardOutputIsTerminal() {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // Judged by the handle's type, so output redirected to a disk file or a pipe gives false.
    return out != INVALID_HANDLE_VALUE && out != nullptr && GetFileType(out) == FILE_TYPE_CHAR;
}

// Ignores both arguments and reports a problem on every call, so a caller never sees the empty
// result here.
std::optional<CopyProblem> CopyWithClipboardClient(std::string_view, std::chrono::milliseconds) {
    return CopyProblem{"the Windows clipboard is used directly, not through a client program"};
}

}  // namespace bw::platform
