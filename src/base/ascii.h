// ASCII character classes and case, whatever the user's locale, and the one trim of outside text.
#pragma once
#include <string>
#include <string_view>

namespace bw::base {

constexpr bool IsAsciiPrintable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }
// Tab, line feed, vertical tab, form feed, carriage return and space.
constexpr bool IsAsciiBlank(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }
constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

inline std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = UpperAscii(c);
    return out;
}

constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Firmware and driver texts come padded with spaces, control characters and NULs alike: every
// character of code 32 or less is trimmed from both ends, inner ones kept.
constexpr std::string_view TrimmedView(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 32) ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32) --last;
    return text.substr(first, last - first);
}

inline std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

}  // namespace bw::base
