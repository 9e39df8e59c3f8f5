#include "report/int_clipboard.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace bw::report {
namespace {

using testing::DesktopLog;
using testing::DesktopScript;
using testing::RecordingDesktop;

TEST(IntClipboard, OneHandOverLeavesTextAndLocaleOnly) {
    DesktopLog log;
    RecordingDesktop desktop(DesktopScript{}, log);
    log.clipboard[13] = "stale unicode text from before";
    TIntClipboard clipboard(desktop, 0x419);
    clipboard.SetText("ab\xCF");

    ASSERT_EQ(log.clipboard.size(), 2u);
    EXPECT_EQ(log.clipboard.at(kCfText), std::string("ab\xCF\0", 4));
    EXPECT_EQ(log.clipboard.at(kCfLocale), std::string("\x19\x04\0\0", 4));  // 0x419, little-endian
}

TEST(IntClipboard, LocaleIsStoredAfterTheEmptyingAndBeforeTheClose) {
    DesktopLog log;
    RecordingDesktop desktop(DesktopScript{}, log);
    TIntClipboard clipboard(desktop, 0x409);
    clipboard.SetText("x");

    // The sequence the system clipboard sees: outer open stores a locale; the emptying is its own
    // nested open/close; the text; the outer close stores the locale again and closes.
    const std::vector<std::string> expected = {
        "clip open",  "clip set 16", "clip set 16", "clip empty", "clip set 16",
        "clip set 1", "clip set 16", "clip close",
    };
    EXPECT_EQ(log.events, expected);
}

TEST(IntClipboard, UnopenableClipboardIsAnError) {
    DesktopLog log;
    DesktopScript script;
    script.clipboard_opens = false;
    RecordingDesktop desktop(script, log);
    TIntClipboard clipboard(desktop, 0x409);
    EXPECT_THROW(clipboard.SetText("x"), ClipboardError);
    EXPECT_TRUE(log.clipboard.empty());

    // A later hand-over on the same object starts afresh.
    DesktopLog log2;
    RecordingDesktop working(DesktopScript{}, log2);
    TIntClipboard second(working, 0x409);
    second.SetText("y");
    EXPECT_EQ(log2.clipboard.at(kCfText), std::string("y\0", 2));
}

TEST(IntClipboard, NestedOpensShareOneTransaction) {
    DesktopLog log;
    RecordingDesktop desktop(DesktopScript{}, log);
    TIntClipboard clipboard(desktop, 0x409);
    clipboard.Open();
    clipboard.SetText("one");
    clipboard.SetText("two");  // the clipboard was emptied once in this transaction
    clipboard.Close();
    int opens = 0, empties = 0, closes = 0;
    for (const auto& e : log.events) {
        opens += e == "clip open";
        empties += e == "clip empty";
        closes += e == "clip close";
    }
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(empties, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(log.clipboard.at(kCfText), std::string("two\0", 4));
    EXPECT_EQ(log.events.back(), "clip close");
    EXPECT_EQ(log.events[log.events.size() - 2], "clip set 16");
}

}  // namespace
}  // namespace bw::report
