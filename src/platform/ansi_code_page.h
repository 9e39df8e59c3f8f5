// The two single-byte code pages the report is written in, one table each, and the conversions
// across UTF-8 both ways: the console tools show the report on UTF-8 terminals, and the Linux
// backend hands up its UTF-8 texts (os-release, DMI, PCI names) in the report's code page.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace bw::platform {

enum class AnsiCodePage { Windows1251, Windows1252 };

// The character of one byte; U+FFFD for bytes the code page leaves undefined.
char32_t CharacterOf(unsigned char byte, AnsiCodePage code_page);

// The length of the well-formed UTF-8 sequence at the start of `s` (no overlong forms, no
// surrogates, nothing past U+10FFFF); 0 when there is none.
std::size_t Utf8SequenceLength(std::string_view s);

// UTF-8 text in the code page: each character it holds becomes its byte, each one it cannot hold
// becomes '?', and so does every byte that is not part of a well-formed sequence.
std::string Utf8ToAnsi(std::string_view utf8, AnsiCodePage code_page);

// UTF-8 text as UTF-16, U+FFFD for every byte that is not part of a well-formed sequence: for
// systems whose own conversion knows no UTF-8 (Windows 95).
std::u16string Utf8ToUtf16(std::string_view utf8);

}  // namespace bw::platform
