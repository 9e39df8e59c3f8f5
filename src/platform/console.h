// The console tools' output: standard output and, on Linux, the desktop clipboard through a client program.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace bw::platform {

// How a write to standard output went: true when every byte was written, else false with the
// system's reason ("No space left on device").
struct OutputWritten {
    std::string failure;
    explicit operator bool() const { return failure.empty(); }
};

// Writes UTF-8 text so the terminal shows it (Windows: wide-character console output, else bytes in
// the console's output code page, or the UTF-8 bytes when standard output is redirected).
OutputWritten WriteConsoleText(std::string_view utf8);
// Writes the bytes unchanged (no line-break translation).
OutputWritten WriteRawBytes(std::string_view bytes);
// Whether standard output is a terminal (a console on Windows), where text must not carry controls.
bool StandardOutputIsTerminal();

// Why the copy was not done: no display, no client program, a client that failed, ended without
// reading the whole text or did not finish in time. One line.
struct CopyProblem {
    std::string reason;
};

// How long a clipboard client may take before it is stopped and the copy given up.
inline constexpr std::chrono::milliseconds kClipboardDeadline{5000};

// Linux: hands UTF-8 text to the Wayland or X clipboard through wl-copy, xclip or xsel, whichever is
// installed (found by an absolute path along PATH) and has a display. Empty on success; a client
// that fails is named with what it said on standard error. A client still running at the deadline
// is stopped with every process it started.
std::optional<CopyProblem> CopyWithClipboardClient(std::string_view utf8,
                                                   std::chrono::milliseconds deadline = kClipboardDeadline);

}  // namespace bw::platform
