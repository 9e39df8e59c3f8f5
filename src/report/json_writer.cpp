#include "report/json_writer.h"

#include <stdexcept>

#include "report/console_text.h"
#include "report/short_date.h"

namespace bw::report {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscaped(std::string& out, std::string_view utf8) {
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 0xF];
                } else {
                    out += ch;
                }
        }
    }
}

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
        if (!out_.empty()) throw std::logic_error("JSON: a second document");
    } else {
        if ((closers_.back() == '}') == key.empty()) throw std::logic_error("JSON: a member without a key");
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
    if (!first_) {
        out_ += '\n';
        out_.append(closers_.size() * 2, ' ');
    }
    out_ += closer;
    first_ = false;
}

void JsonWriter::Text(std::string_view key, std::string_view bytes) { Text(key, bytes, texts_); }

void JsonWriter::Text(std::string_view key, std::string_view bytes, platform::AnsiCodePage code_page) {
    Start(key);
    out_ += JsonString(bytes, code_page);
}

void JsonWriter::Text(std::string_view key, const platform::MachineText& text) {
    Text(key, text.bytes, text.encoding == platform::TextEncoding::Utf8 ? platform::AnsiCodePage::Utf8 : texts_);
}

void JsonWriter::Number(std::string_view key, std::int64_t value) {
    Start(key);
    out_ += std::to_string(value);
}

void JsonWriter::Boolean(std::string_view key, bool value) {
    Start(key);
    out_ += value ? "true" : "false";
}

std::string JsonWriter::Finish() {
    if (!closers_.empty() || out_.empty()) throw std::logic_error("JSON: the document is not complete");
    return out_ + "\n";
}

}  // namespace bw::report
