#include "report/report_text.h"

#include <cstdint>
#include <cstring>

#include "report/console_text.h"

namespace bw::report {
namespace {

// Eight bytes at a time: the pieces are short, and a report of a million slots is tens of
// megabytes of them.
bool IsAscii(std::string_view bytes) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        high |= word;
    }
    for (; i < bytes.size(); ++i) high |= static_cast<unsigned char>(bytes[i]);
    return (high & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::string TextFor(const platform::MachineText& text, platform::AnsiCodePage code_page, bool utf8) {
    const bool from_utf8 = text.encoding == platform::TextEncoding::Utf8;
    if (IsAscii(text.bytes)) return text.bytes;
    if (utf8) return AnsiToUtf8(text.bytes, from_utf8 ? platform::AnsiCodePage::Utf8 : code_page);
    return from_utf8 ? platform::Utf8ToAnsi(text.bytes, code_page) : text.bytes;
}

ReportText& ReportText::operator+=(std::string_view code_page_bytes) {
    // The vocabulary and most machine texts are ASCII, which every target holds as it is.
    if (!utf8_ || IsAscii(code_page_bytes)) out_ += code_page_bytes;
    else out_ += AnsiToUtf8(code_page_bytes, code_page_);
    return *this;
}

ReportText& ReportText::operator+=(const platform::MachineText& text) {
    if (IsAscii(text.bytes)) out_ += text.bytes;
    else out_ += TextFor(text, code_page_, utf8_);
    return *this;
}

}  // namespace bw::report
