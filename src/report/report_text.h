// The report's bytes as they are written, in the language's code page (the clipboard, --raw) or in
// UTF-8 (a terminal): the renderers append the vocabulary and the single-byte texts of the table and
// the processor as code-page bytes, and the machine's own texts in their encoding; each is converted
// here, once, for the target.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ansi_code_page.h"
#include "platform/machine_text.h"

namespace bw::report {

// Appends to a report's bytes, which it does not own.
class ReportText {
public:
    // `code_page`: the language's, which the code-page bytes are in; `utf8`: what is written.
    ReportText(std::string& out, platform::AnsiCodePage code_page, bool utf8)
        : code_page_(code_page), utf8_(utf8), out_(out) {}

    ReportText& operator+=(std::string_view code_page_bytes);
    ReportText& operator+=(char code_page_byte) { return *this += std::string_view(&code_page_byte, 1); }
    ReportText& operator+=(const platform::MachineText& text);

    std::size_t size() const { return out_.size(); }
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

private:
    platform::AnsiCodePage code_page_;
    bool utf8_;
    std::string& out_;
};

// One machine text as the report writes it into `code_page`, or into UTF-8 (then a single-byte text
// is read in `code_page`).
std::string TextFor(const platform::MachineText& text, platform::AnsiCodePage code_page, bool utf8);

}  // namespace bw::report
