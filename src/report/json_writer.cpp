/*
 * Builds JSON text in a buffer and passes it to a sink piece by piece. Opening a level or writing
 * a value goes through Start, which checks the key against the innermost level and writes the
 * separator and indent before the token is appended. The stack of closers serves as both the
 * nesting check and the indent depth. Misuse throws std::logic_error, whereas a refusing sink
 * shows only in the result of Finish, which must come last.
 */
#include "report/json_writer.h"

#include <stdexcept>

#include "report/console_text.h"
#include "report/short_date.h"

namespace bw::report {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, unsigned code) {
    out += "\\u00";
    out += kHex[code >> 4];
    out += kHex[code & 0xF];
}

void AppendEscaped(std::string& out, std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char ch = utf8[i];
        // Unsigned, because with a signed char the UTF-8 bytes from 0x80 up would be negative and
        // pass the test for below 0x20.
        const auto c = static_cast<unsigned char>(ch);
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F: as invisible as C0, escaped too.
        if (c == 0xC2 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                AppendUnicodeEscape(out, next);
                ++i;
                continue;
            }
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    AppendUnicodeEscape(out, c);
                } else {
                    out += ch;
                }
        }
    }
}

// The sign is not counted in the width: -44 at width 4 gives "-0044".
std::string Digits(std::int64_t v, int width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return v < 0 ? "-" + s : s;
}

}  // namespace

std::string JsonString(std::string_view bytes, platform::AnsiCodePage code_page) {
    std::string out = "\"";
    AppendEscaped(out, AnsiToUtf8(bytes, code_page));
    out += '"';
    return out;
}

std::string IsoDate(std::int64_t days) { return IsoDate(DateFromDays(days)); }

std::string IsoDate(const CivilDate& d) {
    return Digits(d.year, 4) + "-" + Digits(d.month, 2) + "-" + Digits(d.day, 2);
}

void JsonWriter::Start(std::string_view key) {
    if (closers_.empty()) {
        if (started_) throw std::logic_error("JSON: a second document");
        started_ = true;
    } else {
        // Throws in both mismatches: an object member without a key and an array element with one.
        if ((closers_.back() == '}') == key.empty()) throw std::logic_error("JSON: a member without a key");
        // Flushed before the comma, so a piece ends after a whole token; it may exceed chunk_ by
        // the last value written.
        if (out_.size() >= chunk_) Flush();
        if (!first_) out_ += ',';
        out_ += '\n';
        out_.append(closers_.size() * 2, ' ');
        if (!key.empty()) {
            out_ += JsonString(key, platform::AnsiCodePage::Windows1252);
            out_ += ": ";
        }
    }
    first_ = false;
}

void JsonWriter::Flush() {
    if (!refused_ && !out_.empty()) refused_ = !sink_(out_);
    // Cleared even after a refusal, so the buffer stays bounded while the caller goes on writing.
    out_.clear();
}

// The token goes out unescaped, so it must already be valid JSON.
void JsonWriter::Raw(std::string_view key, std::string_view token) {
    Start(key);
    out_ += token;
}

void JsonWriter::OpenObject(std::string_view key) {
    Start(key);
    out_ += '{';
    closers_.push_back('}');
    first_ = true;
}

void JsonWriter::OpenArray(std::string_view key) {
    Start(key);
    out_ += '[';
    closers_.push_back(']');
    first_ = true;
}

void JsonWriter::Close() {
    if (closers_.empty()) throw std::logic_error("JSON: nothing open to close");
    const char closer = closers_.back();
    closers_.pop_back();
    // An empty level closes on the same line, as {} or [].
    if (!first_) {
        out_ += '\n';
        out_.append(closers_.size() * 2, ' ');
    }
    out_ += closer;
    // The enclosing level now holds at least this element, so one flag serves all depths.
    first_ = false;
}

void JsonWriter::Text(std::string_view key, std::string_view bytes) { Text(key, bytes, texts_); }

void JsonWriter::Text(std::string_view key, std::string_view bytes, platform::AnsiCodePage code_page) {
    Raw(key, JsonString(bytes, code_page));
}

void JsonWriter::Text(std::string_view key, const platform::MachineText& text) {
    Text(key, text.bytes, text.encoding == platform::TextEncoding::Utf8 ? platform::AnsiCodePage::Utf8 : texts_);
}

void JsonWriter::Boolean(std::string_view key, bool value) { Raw(key, value ? "true" : "false"); }

bool JsonWriter::Finish() {
    if (!closers_.empty() || !started_) throw std::logic_error("JSON: the document is not complete");
    out_ += '\n';
    Flush();
    return !refused_;
}

}  // namespace bw::report
