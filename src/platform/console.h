// The console tools' output: standard output and, on Linux, the desktop clipboard through a client program.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace bw::platform {

// Writes UTF-8 text so the terminal shows it (Windows: wide-character console output, else bytes in
// the console's output code page, or the UTF-8 bytes when standard output is redirected). False
// when the write fails.
bool WriteConsoleText(std::string_view utf8);
// Writes the bytes unchanged (no line-break translation). False when the write fails.
bool WriteRawBytes(std::string_view bytes);

struct CopyProblem {
    bool reachable = false;  // false: no display or no client program; true: the client failed
    std::string reason;      // one line
};

// Linux: hands UTF-8 text to the Wayland or X clipboard through wl-copy, xclip or xsel, whichever is
// installed and has a display. Empty on success.
std::optional<CopyProblem> CopyWithClipboardClient(std::string_view utf8);

}  // namespace bw::platform
