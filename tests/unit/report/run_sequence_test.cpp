/*
 * Runs the report sequence against a fake machine and checks what reached the desktop, in which
 * order and with which exit code. A RunTest case first sets up machine, then calls Run, which
 * builds a platform over machine and log and hands it to RunReport; the case then reads the calls
 * back from log. Setting machine after Run has no effect on that run. The table tests check the
 * language choice and the host class name without a platform, and the ComposeReport tests use the
 * same fakes but compose the text alone.
 */
#include "report/run_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_platform.h"
#include "report/int_clipboard.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

using testing::DesktopLog;
using testing::FakeMachine;

TEST(RunLanguage, LocaleAndSecondArgument) {
    struct Case {
        std::uint32_t lcid;
        std::vector<std::string> args;
        bool russian;
    };
    // The switch is the argument at index 1 and must be exactly "r" or "e"; anything else leaves
    // the choice to the locale. So {"x", "ru"} under 0x409 stays English, and {"x", "E"} under
    // 0x419 stays Russian.
    const Case cases[] = {
        {0x419, {}, true},
        {0x409, {}, false},
        {0x819, {}, false},  // another Russian-language locale does not count
        {0x409, {"x", "r"}, true},
        {0x419, {"x", "e"}, false},
        {0x419, {"r"}, true},   // a lone argument is never the language switch
        {0x409, {"r"}, false},
        {0x409, {"x", "R"}, false},  // exact and case-sensitive
        {0x419, {"x", "E"}, true},
        {0x409, {"x", "ru"}, false},
        {0x409, {"hostwindowC", "r", "e"}, true},  // only argument 2 is read
    };
    for (const Case& c : cases) {
        // args[1] is printed only when there are at least two arguments, as the index would be out
        // of range on the shorter cases.
        EXPECT_EQ(DecideRussian(c.lcid, c.args), c.russian)
            << std::hex << c.lcid << " args " << c.args.size() << (c.args.size() > 1 ? " " + c.args[1] : "");
    }
}

TEST(RunHostWindow, ClassNameFromTheFirstArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string class_name;
    };
    // The prefix has ten letters and must be there in full. "hostwindo" has nine, so it is taken
    // whole as a class name, while the bare prefix leaves an empty name.
    const Case cases[] = {
        {{"hostwindowMyHost"}, "MyHost"},
        {{"HostWindowMyHost"}, "MyHost"},  // prefix in any case, the rest keeps its case
        {{"HOSTWINDOWmy_Host", "r"}, "my_Host"},
        {{"MyHost"}, "MyHost"},  // without the prefix the whole argument is the class
        {{"hostwindo"}, "hostwindo"},
        {{"hostwindow"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(HostWindowClass(c.args), c.class_name) << c.args[0];
}

TEST(RunCaption, ProductCaptionFiveSpacesAndAddress) {
    // The version and address macros must be string literals, because the version is joined to its
    // neighbours by literal concatenation.
    EXPECT_EQ(ReportBoxCaption(false), std::string("Brindlewox " BRINDLEWOX_VERSION ".     ") + BRINDLEWOX_PUBLISHER_URL);
    // rfind with position 0 can match only at the start, so comparing its result with 0 is a
    // starts-with test. The same form is used for the report texts below.
    EXPECT_EQ(ReportBoxCaption(true).rfind(std::string(Say(Word::ProductCaption, true)) + "     ", 0), 0u);
}

class RunTest : public ::testing::Test {
protected:
    // Each call builds a new platform, but log is not cleared between calls, so a second Run in
    // one test would append to the events of the first.
    int Run(const std::vector<std::string>& args) {
        auto holder = testing::MakeFakePlatform(machine, log);
        return RunReport(RunOptions{args}, holder->Get());
    }
    // Gives the position of the first matching event, or -1 if there is none; the tests that
    // expect an event to be absent compare with -1.
    std::ptrdiff_t IndexOf(const std::string& event) const {
        const auto it = std::find(log.events.begin(), log.events.end(), event);
        return it == log.events.end() ? -1 : it - log.events.begin();
    }
    // The text block on the clipboard ends with a NUL, which is checked and then cut off so that
    // the rest can be compared with the box text. at() throws if no text was placed.
    std::string ClipboardText() const {
        const std::string& block = log.clipboard.at(kCfText);
        EXPECT_EQ(block.back(), '\0');
        return block.substr(0, block.size() - 1);
    }
    FakeMachine machine;
    DesktopLog log;
};

TEST_F(RunTest, EnglishRunInOrder) {
    EXPECT_EQ(Run({}), 0);
    // Guard, integrity, clipboard, box; nothing looked up for a host without arguments.
    EXPECT_EQ(log.events.front(), "marker brindlewox_memfile");
    EXPECT_EQ(log.events[1], "integrity");
    EXPECT_EQ(log.events.back(), "box");
    EXPECT_LT(IndexOf("clip close"), IndexOf("box"));
    EXPECT_EQ(IndexOf("find title Brindlewox " BRINDLEWOX_VERSION "."), -1);  // a new marker needs no search
    // Without arguments there is no class name, so no event may start with a class search.
    for (const auto& e : log.events) EXPECT_NE(e.rfind("find class", 0), 0u) << e;

    const std::string report = ClipboardText();
    EXPECT_EQ(report.rfind("COMPUTER TESTBOX\r\n", 0), 0u) << report;
    EXPECT_EQ(log.box_text, report + "\r\n\r\nThe report has been copied to the system clipboard.");
    EXPECT_EQ(log.box_caption, ReportBoxCaption(false));
    // The error box further down has 0x2010; the two styles differ only in the low byte, which
    // tells a finished report from a failed one.
    EXPECT_EQ(log.box_style, 0x2040u);
    EXPECT_EQ(log.box_language, 0);
    // The locale is stored as four bytes, low byte first: 0x409 becomes 09 04 00 00. The explicit
    // length 4 is needed because the string would otherwise end before its zero bytes.
    EXPECT_EQ(log.clipboard.at(kCfLocale), std::string("\x09\x04\0\0", 4));
}

TEST_F(RunTest, RussianLocaleGivesRussianEverything) {
    machine.lcid = 0x419;
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(ClipboardText().rfind(std::string(Say(Word::ComputerLabel, true)) + "TESTBOX\r\n", 0), 0u);
    EXPECT_EQ(log.box_caption, ReportBoxCaption(true));
    EXPECT_EQ(log.box_language, 0x19);
    EXPECT_NE(log.box_text.find(Say(Word::ClosingSentence, true)), std::string::npos);
}

// The language argument changes the text and the box, but the clipboard locale still follows the
// machine: 0x419 gives 19 04 00 00.
TEST_F(RunTest, ForcedEnglishKeepsTheCapturedLocaleOnTheClipboard) {
    machine.lcid = 0x419;
    EXPECT_EQ(Run({"x", "e"}), 0);
    EXPECT_EQ(ClipboardText().rfind("COMPUTER ", 0), 0u);
    EXPECT_EQ(log.box_language, 0);
    EXPECT_EQ(log.clipboard.at(kCfLocale), std::string("\x19\x04\0\0", 4));
}

TEST_F(RunTest, SecondCopyMeetingTheFirstWindowEndsWithoutReport) {
    machine.desktop.marker_existed = true;
    machine.desktop.titled_window = 77;
    EXPECT_EQ(Run({"hostwindowHost"}), 0);
    // The whole list is compared, so the second copy does nothing beyond bringing window 77 to the
    // front: no integrity check, no box, and no message to the host although a class was given.
    const std::vector<std::string> expected = {"marker brindlewox_memfile", "find title Brindlewox " BRINDLEWOX_VERSION ".", "front 77"};
    EXPECT_EQ(log.events, expected);
    EXPECT_TRUE(log.clipboard.empty());
}

// The title to search for depends on the language, so the language has to be decided before the
// search. Here "r" selects the Russian caption.
TEST_F(RunTest, SecondCopySearchesTheCaptionOfItsLanguage) {
    machine.desktop.marker_existed = true;
    machine.desktop.titled_window = 5;
    EXPECT_EQ(Run({"x", "r"}), 0);
    EXPECT_EQ(log.events[1], "find title " + std::string(Say(Word::ProductCaption, true)));
}

// A marker alone does not stop the run. When the title search finds no window, nothing is brought
// to the front and the report is made as usual.
TEST_F(RunTest, SecondCopyWithoutAWindowRunsFully) {
    machine.desktop.marker_existed = true;
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(log.events[1], "find title Brindlewox " BRINDLEWOX_VERSION ".");
    EXPECT_EQ(log.events.back(), "box");
    EXPECT_EQ(IndexOf("front 0"), -1);
}

// The integrity check is the last event, so neither a box nor a host lookup follows, even with a
// class name given.
TEST_F(RunTest, AlteredImageEndsBeforeAnythingIsComposed) {
    machine.desktop.image_intact = false;
    EXPECT_NE(Run({"hostwindowHost"}), 0);
    EXPECT_EQ(log.events.back(), "integrity");
    EXPECT_TRUE(log.clipboard.empty());
}

TEST_F(RunTest, HostIsToldAfterTheBoxIsClosed) {
    machine.desktop.class_window = 42;
    EXPECT_EQ(Run({"HostWindowMy_Host"}), 0);
    // The host events must follow the box directly, lookup at box + 1 and message at box + 2, so
    // the host hears of the end only once the box has returned.
    const auto box = IndexOf("box");
    EXPECT_EQ(IndexOf("find class My_Host"), box + 1);
    EXPECT_EQ(IndexOf("post 42 32768"), box + 2);
}

TEST_F(RunTest, HostWindowNotFoundPostsNothing) {
    EXPECT_EQ(Run({"SomeClass", "e"}), 0);
    EXPECT_EQ(log.events.back(), "find class SomeClass");
}

TEST_F(RunTest, UnopenableClipboardEndsWithAnErrorBoxOnly) {
    machine.desktop.clipboard_opens = false;
    // The host window exists here, so a run that went on to the host after the failed clipboard
    // would leave a post event and be caught.
    machine.desktop.class_window = 42;
    EXPECT_EQ(Run({"hostwindowHost"}), 1);
    EXPECT_EQ(log.events.back(), "box");
    EXPECT_EQ(log.box_style, 0x2010u);  // error icon, not the report box
    EXPECT_NE(log.box_text.find("clipboard"), std::string::npos);
    EXPECT_TRUE(log.clipboard.empty());
    EXPECT_EQ(IndexOf("post 42 32768"), -1);
}

TEST_F(RunTest, FailedVersionQueryStillGivesTheFirstLine) {
    // With the platform number missing the run still returns 0, because the computer name line
    // does not depend on it.
    machine.platform_id.reset();
    EXPECT_EQ(Run({}), 0);
    EXPECT_EQ(ClipboardText().rfind("COMPUTER TESTBOX\r\n", 0), 0u);
}

TEST(ComposeReport, SameTextAsTheClipboardWithoutDesktop) {
    FakeMachine machine;
    DesktopLog log;
    auto holder = testing::MakeFakePlatform(machine, log);
    const std::string report = ComposeReport(holder->Get(), true);
    EXPECT_EQ(report.rfind(std::string(Say(Word::ComputerLabel, true)) + "TESTBOX\r\n", 0), 0u);
    EXPECT_TRUE(log.events.empty());  // no guard, no clipboard, no box
}

TEST(ComposeReport, EachReportInItsOwnLanguage) {
    // Nothing of one run stays behind for the next: two reports in one process, no reset between.
    FakeMachine machine;
    DesktopLog log;
    auto holder = testing::MakeFakePlatform(machine, log);
    // The order Russian, English, Russian shows leftovers in both directions; the last report must
    // equal the first byte for byte.
    const std::string russian = ComposeReport(holder->Get(), true);
    const std::string english = ComposeReport(holder->Get(), false);
    EXPECT_EQ(russian.rfind(std::string(Say(Word::ComputerLabel, true)), 0), 0u);
    EXPECT_EQ(english.rfind("COMPUTER TESTBOX\r\n", 0), 0u);
    EXPECT_EQ(ComposeReport(holder->Get(), true), russian);
}

}  // namespace
}  // namespace bw::report
