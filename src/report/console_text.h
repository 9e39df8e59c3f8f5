// The console tools' output edge: the single-byte report shown on a UTF-8 terminal.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/ansi_code_page.h"

namespace bw::report {

using platform::AnsiCodePage;

// Code page of the report bytes: Windows-1251 for a Russian report, Windows-1252 otherwise.
constexpr AnsiCodePage ReportCodePage(bool russian) {
    return russian ? AnsiCodePage::Windows1251 : AnsiCodePage::Windows1252;
}

// Every byte to its character, UTF-8 encoded; bytes the code page leaves undefined become U+FFFD
// (from Utf8, the well-formed sequences stay and every other byte becomes U+FFFD).
std::string AnsiToUtf8(std::string_view bytes, AnsiCodePage code_page);

// What a Linux clipboard is given: UTF-8 with LF line breaks, control characters filtered as for
// the terminal, nothing added.
std::string ClipboardUtf8(std::string_view report, AnsiCodePage code_page);

// What a terminal is given (from a report in `code_page`, or already in UTF-8 for Utf8): UTF-8, control characters other than tab and line breaks shown as U+FFFD
// (firmware and snapshot texts must not drive the terminal), CR LF as LF when asked, and a line break
// at the end when the text has none.
std::string TerminalText(std::string_view report, AnsiCodePage code_page, bool lf_line_breaks);

// The same text handed to `take` a piece at a time (whole lines of some 64 KiB), so that a long
// report is never held twice; stops, returning false, at the first piece `take` refuses.
bool TerminalTextPieces(std::string_view report, AnsiCodePage code_page, bool lf_line_breaks,
                        const std::function<bool(std::string_view)>& take);

// A listing's --raw bytes: its LF line breaks as CR LF, the report's own line break.
std::string CrLfLineBreaks(std::string_view listing);

// The raw report bytes as a terminal may be given them: unchanged in their code page and CR LF, but
// each byte that stands for a control character (a CR not before LF among them) or for no
// character at all made '?', as the plain form shows them as U+FFFD.
std::string RawTerminalBytes(std::string_view report, AnsiCodePage code_page);

// A one-line message (UTF-8) as a terminal is given it: control characters, line breaks among them,
// and bytes that are no UTF-8 shown as \xNN escapes (C1 controls as \u0080 to \u009F), since keys
// and texts from a snapshot stand in error messages.
std::string EscapedMessage(std::string_view message);

}  // namespace bw::report
