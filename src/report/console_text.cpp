#include "report/console_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace bw::report {
namespace {

constexpr char32_t kNoCharacter = 0xFFFD;

using platform::CharacterOf;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Printable ASCII is itself in both code pages and in UTF-8, so whole runs of it are copied at once.
bool IsPlainAscii(char c) { return c >= 0x20 && c < 0x7F; }

bool IsPlain(char c, bool keep_line_breaks) {
    return IsPlainAscii(c) || (keep_line_breaks && (c == '\n' || c == '\t'));
}

std::size_t PlainRunEnd(std::string_view text, std::size_t from, bool keep_line_breaks) {
    // Whole blocks first, tested without an early exit so that the compiler can test many bytes at
    // once; the block that holds the run's end is finished byte by byte.
    constexpr std::size_t kBlock = 32;
    const unsigned keep = keep_line_breaks ? 1U : 0U;
    while (text.size() - from >= kBlock) {
        // Bitwise, without branches: 0x20 to 0x7E, or LF or tab where they are kept.
        unsigned plain = 1;
        for (std::size_t i = 0; i < kBlock; ++i) {
            const auto b = static_cast<unsigned char>(text[from + i]);
            plain &= static_cast<unsigned>(static_cast<unsigned char>(b - 0x20) < 0x5F) |
                     (keep & (static_cast<unsigned>(b == '\n') | static_cast<unsigned>(b == '\t')));
        }
        if (plain == 0) break;
        from += kBlock;
    }
    while (from < text.size() && IsPlain(text[from], keep_line_breaks)) ++from;
    return from;
}

}  // namespace

std::string AnsiToUtf8(std::string_view bytes, AnsiCodePage code_page) {
    std::string out;
    out.reserve(bytes.size() * 2);
    if (code_page == AnsiCodePage::Utf8) {
        for (std::size_t i = 0; i < bytes.size();) {
            const std::size_t n = platform::Utf8SequenceLength(bytes.substr(i));
            if (n == 0) AppendUtf8(out, kNoCharacter);
            else out.append(bytes.substr(i, n));
            i += n == 0 ? 1 : n;
        }
        return out;
    }
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t end = PlainRunEnd(bytes, i, false); end > i) {
            out.append(bytes.substr(i, end - i));
            i = end;
            continue;
        }
        AppendUtf8(out, CharacterOf(static_cast<unsigned char>(bytes[i]), code_page));
        ++i;
    }
    return out;
}

// The report as UTF-8 with control characters other than tab and line breaks as U+FFFD: a text from
// firmware or a snapshot must not drive the terminal it is shown or pasted in (a bracketed paste's
// end, ESC [201~, would run what follows it).
std::string FilteredUtf8(std::string_view report, AnsiCodePage code_page, bool lf_line_breaks) {
    std::string out;
    out.reserve(report.size() * 2 + 2);
    for (std::size_t i = 0; i < report.size(); ++i) {
        if (const std::size_t end = PlainRunEnd(report, i, true); end > i) {
            out.append(report.substr(i, end - i));
            i = end;
            if (i == report.size()) break;
        }
        if (code_page == AnsiCodePage::Utf8 && static_cast<unsigned char>(report[i]) >= 0x80) {
            // A sequence stays as it is, but for the C1 controls (U+0080 to U+009F, C2 80 to C2 9F).
            const std::size_t n = platform::Utf8SequenceLength(report.substr(i));
            const bool c1 = n == 2 && static_cast<unsigned char>(report[i]) == 0xC2 &&
                            static_cast<unsigned char>(report[i + 1]) < 0xA0;
            if (n == 0 || c1) AppendUtf8(out, kNoCharacter);
            else out.append(report.substr(i, n));
            i += n == 0 ? 0 : n - 1;
            continue;
        }
        const char32_t c = CharacterOf(static_cast<unsigned char>(report[i]), code_page);
        if (c == '\r' && i + 1 < report.size() && report[i + 1] == '\n') {
            if (!lf_line_breaks) out.push_back('\r');
            continue;  // the LF follows
        }
        if (c == '\n' || c == '\t') {
            out.push_back(static_cast<char>(c));
        } else {
            AppendUtf8(out, IsControl(c) ? kNoCharacter : c);
        }
    }
    return out;
}

std::string RawTerminalBytes(std::string_view report, AnsiCodePage code_page) {
    std::string out(report);
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (const std::size_t end = PlainRunEnd(out, i, true); end > i) {
            i = end;
            if (i == out.size()) break;
        }
        const char32_t c = CharacterOf(static_cast<unsigned char>(out[i]), code_page);
        const bool line_break = c == '\n' || c == '\t' || (c == '\r' && i + 1 < out.size() && out[i + 1] == '\n');
        if (!line_break && (IsControl(c) || c == kNoCharacter)) out[i] = '?';
    }
    return out;
}

std::string ClipboardUtf8(std::string_view report, AnsiCodePage code_page) { return FilteredUtf8(report, code_page, true); }

bool TerminalTextPieces(std::string_view report, AnsiCodePage code_page, bool lf_line_breaks,
                        const std::function<bool(std::string_view)>& take) {
    // Pieces end just after an LF: a CR LF pair or a character's bytes are never split, so the
    // pieces' text is the whole text's.
    constexpr std::size_t kPieceBytes = 64 * 1024;
    const std::string_view line_break = lf_line_breaks ? "\n" : "\r\n";
    std::string piece;
    std::size_t from = 0;
    do {
        std::size_t end = report.find('\n', std::min(from + kPieceBytes, report.size()) - (report.empty() ? 0 : 1));
        end = end == std::string_view::npos ? report.size() : end + 1;
        piece = FilteredUtf8(report.substr(from, end - from), code_page, lf_line_breaks);
        from = end;
        if (from == report.size() &&
            (piece.size() < line_break.size() ||
             piece.compare(piece.size() - line_break.size(), line_break.size(), line_break) != 0))
            piece += line_break;
        if (!take(piece)) return false;
    } while (from < report.size());
    return true;
}

std::string TerminalText(std::string_view report, AnsiCodePage code_page, bool lf_line_breaks) {
    std::string out;
    TerminalTextPieces(report, code_page, lf_line_breaks, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

std::string CrLfLineBreaks(std::string_view listing) {
    std::string out;
    out.reserve(listing.size() + listing.size() / 16);
    for (std::size_t from = 0; from < listing.size();) {
        const std::size_t lf = std::min(listing.find('\n', from), listing.size());
        out.append(listing.substr(from, lf - from));
        if (lf == listing.size()) break;
        if (lf == from || listing[lf - 1] != '\r') out.push_back('\r');
        out.push_back('\n');
        from = lf + 1;
    }
    return out;
}

namespace {

void AppendEscape(std::string& out, const char* form, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, form, value);
    out += text;
}

}  // namespace

std::string EscapedMessage(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (std::size_t i = 0; i < message.size();) {
        const auto b = static_cast<unsigned char>(message[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F) AppendEscape(out, "\\x%02X", b);
            else out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const std::size_t n = platform::Utf8SequenceLength(message.substr(i));
        if (n == 0) {
            AppendEscape(out, "\\x%02X", b);
            ++i;
            continue;
        }
        if (n == 2 && b == 0xC2 && static_cast<unsigned char>(message[i + 1]) < 0xA0)
            AppendEscape(out, "\\u%04X", static_cast<unsigned char>(message[i + 1]));  // U+0080 to U+009F
        else
            out.append(message.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace bw::report
