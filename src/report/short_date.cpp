/*
 * Turns a day count into a year, month and day, and writes such a date through a picture string.
 * The first step is pure integer arithmetic; the second scans the picture from the left and
 * replaces tokens with numbers. The two meet only in CivilDate and keep no state between calls.
 */
#include "report/short_date.h"

#include <array>

#include "platform/c_text.h"
#include "report/text.h"

namespace bw::report {

CivilDate DateFromDays(std::int64_t days) {
    // Days to civil date over 400-year eras, counted from 1 March 0000.
    const std::int64_t z = days + 719468;
    // Division truncates toward zero, so a negative z is shifted first to round down: z = -1 gives
    // era -1 and doe 146096, not a negative day.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    // Years here start in March, so January and February belong to the next one: day 0 gives yoe
    // 369 in era 4 and month 1, hence 1970.
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

namespace {

std::string TwoDigits(std::int64_t v) {
    v %= 100;
    if (v < 0) v = -v;
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
}

}  // namespace

std::string FormatShortDate(std::string_view picture, const CivilDate& date) {
    struct Token {
        std::string_view text;
        int field;  // 0 four-digit year, 1 two-digit year, 2 day padded, 3 day, 4 month padded, 5 month
    };
    // Longer tokens stand before their prefixes, since the first match wins; with d ahead of dd,
    // day 5 would print as 55 instead of 05.
    static constexpr std::array<Token, 6> kTokens{{{"yyyy", 0}, {"yy", 1}, {"dd", 2}, {"d", 3}, {"MM", 4}, {"M", 5}}};
    picture = platform::UpToNul(picture);  // the locale's picture is a C string
    std::string out;
    while (!picture.empty()) {
        const Token* hit = nullptr;
        for (const auto& t : kTokens)
            if (picture.starts_with(t.text)) { hit = &t; break; }
        if (!hit) {
            out += picture.front();
            picture.remove_prefix(1);
            continue;
        }
        switch (hit->field) {
            case 0: {
                std::string y = Number(date.year);
                out += std::string(y.size() < 4 ? 4 - y.size() : 0, '0') + y;
                break;
            }
            case 1: out += TwoDigits(date.year); break;
            case 2: out += TwoDigits(date.day); break;
            case 3: out += Number(date.day); break;
            case 4: out += TwoDigits(date.month); break;
            default: out += Number(date.month); break;
        }
        picture.remove_prefix(hit->text.size());
    }
    return out;
}

}  // namespace bw::report
