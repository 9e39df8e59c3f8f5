#include "report/json_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace bw::report {
namespace {

using platform::AnsiCodePage;

TEST(JsonString, EscapesWhatJsonReservesAndDecodesTheCodePage) {
    struct Case {
        std::string bytes;
        AnsiCodePage code_page;
        std::string json;
    };
    const Case cases[] = {
        {"plain", AnsiCodePage::Windows1252, "\"plain\""},
        {"a\"b\\c/", AnsiCodePage::Windows1252, "\"a\\\"b\\\\c/\""},
        {"\r\n\t\x01\x1f\x7f", AnsiCodePage::Windows1252, "\"\\r\\n\\t\\u0001\\u001f\\u007f\""},
        {std::string("a\0b", 3), AnsiCodePage::Windows1252, "\"a\\u0000b\""},
        {"D\xE9" "bian \x80", AnsiCodePage::Windows1252, "\"D\xC3\xA9" "bian \xE2\x82\xAC\""},           // é €
        {"\xCA\xEE\xEC\xEF \xB9", AnsiCodePage::Windows1251, "\"\xD0\x9A\xD0\xBE\xD0\xBC\xD0\xBF \xE2\x84\x96\""},  // Комп №
        {"\x81", AnsiCodePage::Windows1252, "\"\xEF\xBF\xBD\""},  // undefined in 1252
        {"\x98", AnsiCodePage::Windows1251, "\"\xEF\xBF\xBD\""},  // undefined in 1251
        // UTF-8 as the system gave it: Cyrillic stays, a stray byte or a cut sequence becomes U+FFFD.
        {"\xD0\x9A\xD0\xBE\xD0\xBC", AnsiCodePage::Utf8, "\"\xD0\x9A\xD0\xBE\xD0\xBC\""},
        {"a\xFF" "b\xD0", AnsiCodePage::Utf8, "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\""},
        {"\xC0\xAF", AnsiCodePage::Utf8, "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an overlong '/'
        {"\"\x1b[2J", AnsiCodePage::Utf8, "\"\\\"\\u001b[2J\""},
        // The C1 controls, from UTF-8 and from the one code page that maps a byte to one (none in
        // 1252 or 1251); the characters on either side of them stay.
        {"a\xC2\x80\xC2\x9F\xC2\xA0\xC2", AnsiCodePage::Utf8, "\"a\\u0080\\u009f\xC2\xA0\xEF\xBF\xBD\""},
        {"\xC2\x85" "b", AnsiCodePage::Utf8, "\"\\u0085b\""},
        {"b\xC2\x9B", AnsiCodePage::Utf8, "\"b\\u009b\""},  // one that ends the text
    };
    for (const Case& c : cases) EXPECT_EQ(JsonString(c.bytes, c.code_page), c.json) << c.bytes;
}

TEST(IsoDate, CalendarDateOfTheDayCount) {
    EXPECT_EQ(IsoDate(0), "1970-01-01");
    // The division drops the time of day: 1300000000 / 86400 is 15046 whole days.
    EXPECT_EQ(IsoDate(1300000000 / 86400), "2011-03-13");
    // 2000 is a leap year although it is a century: day 10957 is 1 January, and 59 days later
    // comes 29 February.
    EXPECT_EQ(IsoDate(11016), "2000-02-29");
    EXPECT_EQ(IsoDate(-1), "1969-12-31");
    // This and the next line are the ends of the four-digit years; years below 1000 are padded
    // with zeros.
    EXPECT_EQ(IsoDate(2932896), "9999-12-31");
    EXPECT_EQ(IsoDate(-719162), "0001-01-01");
}

TEST(JsonWriter, NestedMembersAndElementsInTheOrderGiven) {
    JsonText text;
    JsonWriter w(AnsiCodePage::Windows1251, text.Sink());
    w.OpenObject();
    w.Text("name", "\xCA");
    w.Number("size_mb", -5);
    w.Boolean("wine", false);
    w.OpenArray("modules");
    w.OpenObject();
    w.Number("n", 1);
    w.Close();
    w.Number({}, 2);
    w.Close();
    w.OpenObject("empty");
    w.Close();
    w.OpenArray("none");
    w.Close();
    w.Number("bytes", std::uint64_t{18'446'744'073'709'551'615U});
    w.Close();
    EXPECT_TRUE(w.Finish());
    EXPECT_EQ(text.Text(),
              "{\n"
              "  \"name\": \"\xD0\x9A\",\n"
              "  \"size_mb\": -5,\n"
              "  \"wine\": false,\n"
              "  \"modules\": [\n"
              "    {\n"
              "      \"n\": 1\n"
              "    },\n"
              "    2\n"
              "  ],\n"
              "  \"empty\": {},\n"
              "  \"none\": [],\n"
              "  \"bytes\": 18446744073709551615\n"
              "}\n");
}

// The document goes out in pieces as it grows, each ending between two values, and nothing is kept
// once the sink refuses.
TEST(JsonWriter, HandsOnPiecesBetweenValuesAndStopsWhenRefused) {
    std::vector<std::string> pieces;
    JsonWriter w(AnsiCodePage::Utf8, [&](std::string_view piece) { return (pieces.emplace_back(piece), true); }, 16);
    w.OpenObject();
    w.OpenArray("texts");
    for (int i = 0; i < 50; ++i) w.Text({}, "\xD0\x9A\xD0\xBE\xD0\xBC");  // Ком
    w.Close();
    w.Close();
    ASSERT_TRUE(w.Finish());
    ASSERT_GT(pieces.size(), 10U);
    std::string whole;
    for (const std::string& piece : pieces) {
        EXPECT_LE(piece.size(), 16U + 16U) << "a piece at most one value past the chunk";
        EXPECT_NE(piece.back() & 0xC0, 0x80) << "a piece ending inside a character";
        whole += piece;
    }
    EXPECT_EQ(whole.substr(0, 22), "{\n  \"texts\": [\n    \"\xD0\x9A");
    EXPECT_TRUE(whole.ends_with("\"\n  ]\n}\n"));

    int offered = 0;
    JsonWriter refused(AnsiCodePage::Utf8, [&](std::string_view) { return (++offered, false); }, 8);
    refused.OpenArray({});
    for (int i = 0; i < 100; ++i) refused.Number({}, i);
    refused.Close();
    EXPECT_FALSE(refused.Finish());
    EXPECT_EQ(offered, 1);
}

TEST(JsonWriter, RefusesADocumentThatIsNotWellFormed) {
    JsonText text;
    {
        JsonWriter w(AnsiCodePage::Windows1252, text.Sink());
        w.OpenObject();
        EXPECT_THROW(w.Number({}, 1), std::logic_error);  // an object member needs a key
        EXPECT_THROW(w.Finish(), std::logic_error);       // still open
    }
    {
        JsonWriter w(AnsiCodePage::Windows1252, text.Sink());
        w.OpenObject();
        w.OpenArray("a");
        EXPECT_THROW(w.Number("k", 1), std::logic_error);  // an array element has none
        w.Close();
        w.Close();
        EXPECT_THROW(w.Close(), std::logic_error);
        EXPECT_THROW(w.OpenObject(), std::logic_error);  // one document
    }
    {
        JsonWriter w(AnsiCodePage::Windows1252, text.Sink());
        EXPECT_THROW(w.Finish(), std::logic_error);  // nothing written is no document
    }
}

}  // namespace
}  // namespace bw::report
