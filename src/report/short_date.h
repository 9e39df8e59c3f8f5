// Dates in the user locale's short-date picture.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace bw::report {

struct CivilDate {
    std::int64_t year;
    unsigned month, day;
};

// The calendar date of a day count from 1 January 1970 (proleptic Gregorian).
CivilDate DateFromDays(std::int64_t days);

// Picture tokens yyyy, yy, dd, d, MM, M, matched greedily from the left, case-sensitive;
// every other character is copied as it stands.
std::string FormatShortDate(std::string_view picture, const CivilDate& date);

}  // namespace bw::report
