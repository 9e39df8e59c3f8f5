// The console tool's standard output with the system calls handed in, so that a test can take the
// paths of the Windows 9x family: Windows 95 cannot convert from UTF-8, and no system of the family
// implements the wide-character console call.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/windows/win32.h"

namespace bw::platform::windows {

struct ConsoleCalls {
    // MultiByteToWideChar from CP_UTF8; nothing where the system cannot convert.
    std::function<std::optional<std::wstring>(std::string_view utf8)> utf8_to_wide;
    // WriteConsoleW of one piece: the characters written, 0 when the call fails.
    std::function<DWORD(std::wstring_view piece)> write_wide;
    // GetConsoleOutputCP.
    std::function<UINT()> output_code_page;
    // WideCharToMultiByte into the code page, '?' for what it lacks; nothing when the call fails.
    std::function<std::optional<std::string>(std::wstring_view wide, UINT code_page)> wide_to_code_page;
    // WriteFile of all the bytes; false when it fails.
    std::function<bool(std::string_view bytes)> write_bytes;
};

// The live system's calls on the console handle `out`.
ConsoleCalls SystemConsoleCalls(HANDLE out);

// Writes UTF-8 text to a console: as wide characters where the system converts and writes them,
// else (from the first piece the wide call refuses) converted to the console's output code page
// and written as bytes. False when the output itself fails.
bool WriteConsoleTextThrough(const ConsoleCalls& calls, std::string_view utf8);

}  // namespace bw::platform::windows
