// Text helpers shared by every section. All texts are single-byte; nothing here knows a code page.
#include "report/text.h"

#include <charconv>

namespace bw::report {
bool Contains(std::string_view text, std::string_view needle) {
    return !needle.empty() && text.find(needle) != std::string_view::npos;
}

bool IsPlaceholder(std::string_view text, std::initializer_list<std::string_view> filters) {
    const std::string folded = LowerAscii(Trim(text));
    for (std::string_view filter : filters) {
        if (Contains(folded, filter)) return true;
    }
    return false;
}

std::string CollapseSpaces(std::string_view text) {
    std::string out(text);
    CollapseSpacesInPlace(out);
    return out;
}

void CollapseSpacesInPlace(std::string& text) {
    // One pass keeps the first space of every run; repeating the pass could remove nothing more.
    // The kept bytes move down over the dropped ones: the write position never passes the read one.
    std::size_t kept = 0;
    char previous = '\0';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!(i > 0 && c == ' ' && previous == ' ')) text[kept++] = c;
        previous = c;
    }
    text.resize(kept);
}

std::vector<std::string> SplitWords(std::string_view text) {
    const std::string t = CollapseSpaces(Trim(text));
    std::vector<std::string> words;
    if (t.empty()) return words;
    std::string_view rest(t);
    for (std::size_t p = rest.find(' '); p != std::string_view::npos; p = rest.find(' ')) {
        words.emplace_back(rest.substr(0, p));
        rest.remove_prefix(p + 1);
    }
    words.emplace_back(rest);
    return words;
}

std::string Number(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace bw::report
