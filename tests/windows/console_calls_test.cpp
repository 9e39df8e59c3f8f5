// The console tool's output on the systems of the 9x family, taken here by handing in console
// calls that fail as theirs do: the wide-character write (no 9x system implements it) and the
// conversion from UTF-8 (Windows 95 has none). The system's own code-page conversion is used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/console_calls.h"

namespace bw::platform::windows {
namespace {

// "Процессор: Ω ✓" in UTF-8, with an invalid byte (0xFF) before the full stop.
const std::string kText = "\xD0\x9F\xD1\x80\xD0\xBE\xD1\x86\xD0\xB5\xD1\x81\xD1\x81\xD0\xBE\xD1\x80: \xCE\xA9 \xE2\x9C\x93\xFF.";

struct Recorded {
    std::wstring wide;
    std::string bytes;
    std::vector<UINT> pages;
};

struct System {
    bool converts_utf8 = true;
    DWORD wide_limit = 0xFFFFFFFF;  // characters the wide call takes before it fails
    bool converts_to_page = true;
    bool writes_bytes = true;
    UINT page = 866;
};

ConsoleCalls CallsOf(const System& s, Recorded& r) {
    const ConsoleCalls live = SystemConsoleCalls(nullptr);  // the conversions only: no handle used
    ConsoleCalls calls = live;
    calls.utf8_to_wide = [s, live](std::string_view utf8) {
        return s.converts_utf8 ? live.utf8_to_wide(utf8) : std::nullopt;
    };
    calls.write_wide = [s, &r](std::wstring_view piece) -> DWORD {
        const std::size_t room = s.wide_limit - std::min<std::size_t>(s.wide_limit, r.wide.size());
        const std::size_t n = std::min(room, piece.size());
        r.wide.append(piece.substr(0, n));
        return static_cast<DWORD>(n);
    };
    calls.output_code_page = [s] { return s.page; };
    calls.wide_to_code_page = [s, live, &r](std::wstring_view wide, UINT page) -> std::optional<std::string> {
        r.pages.push_back(page);
        if (!s.converts_to_page) return std::nullopt;
        return live.wide_to_code_page(wide, page);
    };
    calls.write_bytes = [s, &r](std::string_view bytes) {
        r.bytes.append(bytes);
        return s.writes_bytes;
    };
    return calls;
}

TEST(WindowsConsoleOutput, WideWhereTheSystemWritesIt) {
    Recorded r;
    EXPECT_TRUE(WriteConsoleTextThrough(CallsOf({}, r), kText));
    EXPECT_EQ(r.wide, L"\u041F\u0440\u043E\u0446\u0435\u0441\u0441\u043E\u0440: \u03A9 \u2713\uFFFD.");
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_TRUE(r.pages.empty());
}

TEST(WindowsConsoleOutput, ConsoleCodePageWhereTheWideCallOrUtf8Fails) {
    const struct {
        const char* what;
        System system;
        std::string bytes;
    } cases[] = {
        // Cyrillic in OEM 866; Omega and the check mark the page lacks read '?' (or its best fit).
        {"Windows 98: no wide console write", {.wide_limit = 0},
         "\x8F\xE0\xAE\xE6\xA5\xE1\xE1\xAE\xE0: ? ??."},
        {"Windows 95: no UTF-8 conversion either", {.converts_utf8 = false, .wide_limit = 0},
         "\x8F\xE0\xAE\xE6\xA5\xE1\xE1\xAE\xE0: ? ??."},
        {"Windows 95, code page 1251", {.converts_utf8 = false, .wide_limit = 0, .page = 1251},
         "\xCF\xF0\xEE\xF6\xE5\xF1\xF1\xEE\xF0: ? ??."},
        {"no conversion to the code page: ASCII and '?'", {.wide_limit = 0, .converts_to_page = false},
         "?????????: ? ??."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Recorded r;
        EXPECT_TRUE(WriteConsoleTextThrough(CallsOf(c.system, r), kText));
        EXPECT_TRUE(r.wide.empty());
        EXPECT_EQ(r.pages, std::vector<UINT>{c.system.page});
        // Where the page has no character, WideCharToMultiByte may give a best fit instead of '?'.
        ASSERT_EQ(r.bytes.size(), c.bytes.size()) << r.bytes;
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            if (c.bytes[i] != '?') {
                EXPECT_EQ(r.bytes[i], c.bytes[i]) << "byte " << i;
            }
    }
}

TEST(WindowsConsoleOutput, RestInBytesAfterAWideWriteFailsPartway) {
    const std::string text = std::string(10000, 'a') + "\xD0\x96";  // past the first 8192-character piece
    Recorded r;
    EXPECT_TRUE(WriteConsoleTextThrough(CallsOf({.wide_limit = 9000, .page = 1251}, r), text));
    EXPECT_EQ(r.wide, std::wstring(9000, L'a'));
    EXPECT_EQ(r.bytes, std::string(1000, 'a') + "\xC6");  // nothing twice, nothing lost

    Recorded failed;
    EXPECT_FALSE(WriteConsoleTextThrough(CallsOf({.wide_limit = 0, .writes_bytes = false}, failed), text));
    Recorded empty;
    EXPECT_TRUE(WriteConsoleTextThrough(CallsOf({.wide_limit = 0, .writes_bytes = false}, empty), ""));
}

}  // namespace
}  // namespace bw::platform::windows
