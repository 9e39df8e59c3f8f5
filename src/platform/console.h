// The console tools' output: standard output and, on Linux, the desktop clipboard through a client program.
#pragma once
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

// Writes UTF-8 text so the terminal shows it (Windows: wide-character console output, or the UTF-8
// bytes when standard output is redirected).
OutputWritten WriteConsoleText(std::string_view utf8);
// Writes the bytes unchanged (no line-break translation).
OutputWritten WriteRawBytes(std::string_view bytes);

struct CopyProblem {
    bool reachable = false;  // false: no display or no client program; true: the client failed
    std::string reason;      // one line
};

// Linux: hands UTF-8 text to the Wayland or X clipboard through wl-copy, xclip or xsel, whichever is
// installed and has a display. Empty on success.
std::optional<CopyProblem> CopyWithClipboardClient(std::string_view utf8);

}  // namespace bw::platform
