// A small writer of one JSON document: members in the order they are given, two-space indents, and
// every text turned into well-formed, escaped UTF-8 from the code page the texts came in.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_code_page.h"
#include "platform/machine_text.h"
#include "report/short_date.h"

namespace bw::report {

// A JSON string (quotes included) of bytes in the code page: '"', '\' and the control characters
// escaped, bytes the code page leaves undefined (and, from Utf8, bytes of no well-formed sequence)
// as U+FFFD.
std::string JsonString(std::string_view bytes, platform::AnsiCodePage code_page);

// "YYYY-MM-DD" of a day count from 1 January 1970, and of a calendar date.
std::string IsoDate(std::int64_t days);
std::string IsoDate(const CivilDate& date);

class JsonWriter {
public:
    explicit JsonWriter(platform::AnsiCodePage texts) : texts_(texts) {}

    // A member of the open object (key given) or an element of the open array (key empty).
    void OpenObject(std::string_view key = {});
    void OpenArray(std::string_view key);
    void Close();  // the innermost open object or array
    void Text(std::string_view key, std::string_view bytes);
    void Text(std::string_view key, std::string_view bytes, platform::AnsiCodePage code_page);  // not the texts' own
    // A machine text: UTF-8 as it is, a single-byte one in the texts' code page.
    void Text(std::string_view key, const platform::MachineText& text);
    void Number(std::string_view key, std::int64_t value);
    void Boolean(std::string_view key, bool value);

    // The document with a final line break; everything opened must be closed.
    std::string Finish();

private:
    void Start(std::string_view key);

    platform::AnsiCodePage texts_;
    std::string out_;
    std::vector<char> closers_;  // '}' or ']' of each open level
    bool first_ = true;          // nothing yet in the innermost open level
};

}  // namespace bw::report
