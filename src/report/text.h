// Text helpers every section shares: trimming, ASCII case, placeholder filters, space collapse, words.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"

namespace bw::report {

// Removes leading and trailing characters of code 32 or less.
using base::Trim;
// Maps A-Z to a-z only.
using base::LowerAscii;
// Byte substring test; an empty needle is contained in nothing.
bool Contains(std::string_view text, std::string_view needle);
// True when Trim + LowerAscii of text contains any of the filters.
bool IsPlaceholder(std::string_view text, std::initializer_list<std::string_view> filters);

// Every run of two or more spaces becomes one space.
std::string CollapseSpaces(std::string_view text);
// The same within the text itself (a report of tens of megabytes is not copied for it).
void CollapseSpacesInPlace(std::string& text);
// The words of text: trimmed, every run of spaces one separator; none for a blank text.
std::vector<std::string> SplitWords(std::string_view text);

// Decimal digits, leading '-' for negatives, no grouping.
std::string Number(std::int64_t value);

}  // namespace bw::report
