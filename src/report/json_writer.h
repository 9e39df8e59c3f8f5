// A writer of one JSON document that hands it on as it goes: members in the order they are given,
// two-space indents, and every text turned into well-formed, escaped UTF-8 from the code page the
// texts came in. It keeps no tree and at most one chunk of output, so a document of millions of
// elements takes no more memory than a short one.
#pragma once
#include <charconv>
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ansi_code_page.h"
#include "platform/machine_text.h"
#include "report/short_date.h"

namespace bw::report {

// Takes the next piece of the document; false when it can take no more (the rest is then dropped).
using JsonSink = std::function<bool(std::string_view piece)>;

// A JSON string (quotes included) of bytes in the code page: '"', '\' and the control characters of
// C0, DEL and C1 escaped, bytes the code page leaves undefined (and, from Utf8, bytes of no
// well-formed sequence) as U+FFFD.
std::string JsonString(std::string_view bytes, platform::AnsiCodePage code_page);

// "YYYY-MM-DD" of a day count from 1 January 1970, and of a calendar date.
std::string IsoDate(std::int64_t days);
std::string IsoDate(const CivilDate& date);

class JsonWriter {
public:
    // The sink gets pieces of about `chunk` bytes, each ending between two values, so that a piece
    // never splits a character.
    JsonWriter(platform::AnsiCodePage texts, JsonSink sink, std::size_t chunk = 64 * 1024)
        : texts_(texts), sink_(std::move(sink)), chunk_(chunk) {}

    // A member of the open object (key given) or an element of the open array (key empty).
    void OpenObject(std::string_view key = {});
    void OpenArray(std::string_view key);
    void Close();  // the innermost open object or array
    void Text(std::string_view key, std::string_view bytes);
    void Text(std::string_view key, std::string_view bytes, platform::AnsiCodePage code_page);  // not the texts' own
    // A machine text: UTF-8 as it is, a single-byte one in the texts' code page.
    void Text(std::string_view key, const platform::MachineText& text);
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void Number(std::string_view key, T value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        Raw(key, std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    void Boolean(std::string_view key, bool value);

    // Ends the document with a line break and hands on the rest; everything opened must be closed.
    // False when the sink refused a piece.
    bool Finish();

private:
    void Start(std::string_view key);
    void Raw(std::string_view key, std::string_view token);
    void Flush();

    platform::AnsiCodePage texts_;
    JsonSink sink_;
    std::size_t chunk_;
    std::string out_;               // what the sink has not taken yet
    bool started_ = false;          // the document has begun
    bool refused_ = false;          // the sink took no more
    std::vector<char> closers_;     // '}' or ']' of each open level
    bool first_ = true;             // nothing yet in the innermost open level
};

// The whole document as one text, for callers that keep it.
class JsonText {
public:
    JsonSink Sink() {
        return [this](std::string_view piece) { return (text_ += piece, true); };
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace bw::report
