/*
 * Converts between UTF-8 and two single-byte code pages, and from UTF-8 to UTF-16. Both converters
 * walk the input the same way: Utf8SequenceLength checks the next sequence, DecodeSequence turns
 * it into a character, and the result is encoded for the target. Bytes that form no valid sequence
 * are replaced one at a time, so malformed input never stops a conversion.
 */
#include "platform/ansi_code_page.h"

#include <array>

namespace bw::platform {
namespace {

constexpr char32_t kNoCharacter = 0xFFFD;

// Bytes 0x80 to 0xFF of each code page; 0xFFFD marks bytes the code page does not define.
constexpr std::array<char32_t, 128> kCp1252High{
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// 0xC0 to 0xFF are the Russian alphabet in order (U+0410 to U+044F) and are not listed.
constexpr std::array<char32_t, 64> kCp1251Low{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// Checks nothing itself: n must come from Utf8SequenceLength for the same text. The bytes E2 82 AC
// give 0x2000 | 0x80 | 0x2C = U+20AC.
char32_t DecodeSequence(std::string_view s, std::size_t n) {
    const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(s[i])); };
    if (n == 1) return b(0);
    if (n == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    if (n == 3) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
}

// The byte the code page holds the character in, '?' when it holds none; the same table read
// backwards, so both directions always agree.
char ByteOf(char32_t c, AnsiCodePage code_page) {
    if (c < 0x80) return static_cast<char>(c);
    // Without this test a U+FFFD in the input would match the first undefined byte of the table,
    // 0x81 in Windows-1252 or 0x98 in Windows-1251, instead of becoming '?'.
    if (c != kNoCharacter)
        for (unsigned byte = 0x80; byte <= 0xFF; ++byte)
            if (CharacterOf(static_cast<unsigned char>(byte), code_page) == c) return static_cast<char>(byte);
    return '?';
}

}  // namespace

char32_t CharacterOf(unsigned char byte, AnsiCodePage code_page) {
    if (byte < 0x80) return byte;
    if (code_page == AnsiCodePage::Windows1252) return kCp1252High[byte - 0x80];
    // Must come before the table access, as kCp1251Low ends at 0xBF. Byte 0xC6 gives 0x0410 + 6 =
    // U+0416.
    if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
    return kCp1251Low[byte - 0x80];
}

std::size_t Utf8SequenceLength(std::string_view s) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms and those above 0xF4 exceed
    // U+10FFFF; like stray continuation bytes, they leave n at 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) n = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3;
    else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4;
    // Also guards the reads of s[1] and beyond when the text ends inside a sequence.
    if (n == 0 || s.size() < n) return 0;
    const auto b1 = static_cast<unsigned char>(s[1]);
    // Limits on the second byte: after E0 and F0 lower values would be overlong, after ED higher
    // ones would be surrogates, and after F4 higher ones would pass U+10FFFF.
    if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 > 0x9F) || (b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 > 0x8F))
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return 0;
    return n;
}

std::string Utf8ToAnsi(std::string_view utf8, AnsiCodePage code_page) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = Utf8SequenceLength(utf8.substr(i));
        if (n == 0) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(ByteOf(DecodeSequence(utf8.substr(i), n), code_page));
        i += n;
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, as no sequence yields more code units than it has bytes; four bytes
    // become two units.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = Utf8SequenceLength(utf8.substr(i));
        if (n == 0) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        const char32_t c = DecodeSequence(utf8.substr(i), n);
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // Characters above U+FFFF need a surrogate pair: U+1F600 less 0x10000 is 0xF600, which
            // splits into D83D and DE00.
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        i += n;
    }
    return out;
}

}  // namespace bw::platform
