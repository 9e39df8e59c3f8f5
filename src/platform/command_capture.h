// Runs one command of the system's command interpreter invisibly and returns what it printed.
#pragma once
#include <string>
#include <string_view>

#include "platform/os_version.h"

namespace bw::platform {

inline constexpr std::size_t kComSpecBufferSize = 260;
inline constexpr int kTempNameAttempts = 64;

// Appends "\" when path is not empty and does not already end with one.
void AppendBackslash(std::string& path);

// Eight lower-case letters, each chosen by the host's random numbers.
std::string TempFileName(platform::CommandHost& host);

// The command's output, every line followed by CR LF, converted to the ANSI code page. Empty when
// no command interpreter is known (ComSpec unset, empty or too long); one CR LF when the output file
// stayed empty or missing. The output file is made fresh and exclusively in the Temp directory (or
// the current one) and deleted afterwards.
std::string RunCommandCapture(platform::CommandHost& host, std::string_view command);

// Splits file contents into lines (CR LF, LF or a lone CR end one) and joins them with CR LF after
// each; the first line counts even when the text is empty.
std::string JoinLinesCrLf(std::string_view contents);

}  // namespace bw::platform
