// A text as the machine gave it, with what its bytes are in: single-byte text of the system's ANSI
// code page (Windows, the firmware table, a recording of either), or UTF-8 as the Linux kernel and
// its files give it. Only a renderer converts it, for what it writes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ansi_code_page.h"

namespace bw::platform {

enum class TextEncoding : std::uint8_t {
    CodePage,  // single-byte, in the code page the report is written in
    Utf8,      // well-formed UTF-8
};

struct MachineText {
    std::string bytes;
    TextEncoding encoding = TextEncoding::CodePage;
    friend bool operator==(const MachineText&, const MachineText&) = default;
};

// The first `characters` characters: bytes of a single-byte text, sequences of a UTF-8 one (a byte
// that begins none counts as one).
inline MachineText FirstCharacters(MachineText text, std::size_t characters) {
    if (text.encoding == TextEncoding::CodePage) {
        if (text.bytes.size() > characters) text.bytes.resize(characters);
        return text;
    }
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < text.bytes.size(); ++n) {
        const std::size_t length = Utf8SequenceLength(std::string_view(text.bytes).substr(at));
        at += length == 0 ? 1 : length;
    }
    text.bytes.resize(at);
    return text;
}

}  // namespace bw::platform
