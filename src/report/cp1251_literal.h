// Compile-time conversion of UTF-8 literals to Windows-1251 bytes, so Russian texts can be written
// readably in the source and still be exact single-byte texts in the program.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace bw::report::detail {

template <std::size_t N>
struct Utf8Literal {
    char8_t text[N]{};
    constexpr Utf8Literal(const char8_t (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
};

template <std::size_t N>
struct Cp1251Bytes {
    std::array<char, N> bytes{};
    std::size_t size = 0;
};

// Maps one Unicode code point to its Windows-1251 byte. Only ASCII and the Russian alphabet occur in
// the vocabulary; anything else stops the build (a throw is not allowed in a constant expression).
constexpr char Cp1251Of(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    if (cp >= 0x410 && cp <= 0x44F) return static_cast<char>(0xC0 + (cp - 0x410));
    if (cp == 0x401) return static_cast<char>(0xA8);  // Ё
    if (cp == 0x451) return static_cast<char>(0xB8);  // ё
    throw "character outside the Windows-1251 Russian alphabet";
}

template <std::size_t N>
constexpr Cp1251Bytes<N> EncodeCp1251(const Utf8Literal<N>& s) {
    Cp1251Bytes<N> out;
    std::size_t i = 0;
    while (i + 1 < N) {  // the last element is the terminating zero
        const auto b0 = static_cast<unsigned char>(s.text[i]);
        char32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
            i += 1;
        } else if ((b0 & 0xE0) == 0xC0 && i + 2 < N) {
            cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | (static_cast<unsigned char>(s.text[i + 1]) & 0x3F);
            i += 2;
        } else {
            throw "unexpected UTF-8 sequence";
        }
        out.bytes[out.size++] = Cp1251Of(cp);
    }
    return out;
}

template <Utf8Literal S>
inline constexpr auto kCp1251 = EncodeCp1251(S);

// The Windows-1251 bytes of a UTF-8 literal, as a view on static storage.
template <Utf8Literal S>
constexpr std::string_view Cp1251() {
    return {kCp1251<S>.bytes.data(), kCp1251<S>.size};
}

}  // namespace bw::report::detail
