// The clipboard client programs as --copy meets them: one that never ends (a display gone), one
// that reads nothing, one that fails and says why, one that leaves a helper behind, and one that
// only a relative entry of the search path would find.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/console.h"
#include "unit/support/temp_folder.h"

namespace bw::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Sets a variable for the life of the object (unset when `value` is nullopt).
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

class ClipboardClient : public ::testing::Test {
protected:
    // A stand-in xclip with the given shell body, in bin/ of the test folder.
    void Client(const std::string& body) {
        fs::create_directories(bin_);
        std::ofstream(bin_ / "xclip") << "#!/bin/sh\n" << body << "\n";
        fs::permissions(bin_ / "xclip", fs::perms::owner_all);
    }
    testing::TempFolder folder_{"bw-clipboard"};
    const fs::path bin_ = folder_.Path() / "bin";
    ScopedVariable wayland_{"WAYLAND_DISPLAY", std::nullopt};
    ScopedVariable display_{"DISPLAY", ":99"};
    ScopedVariable path_{"PATH", bin_.string() + ":/usr/bin:/bin"};
};

// Whether the process is gone (or only waits to be reaped).
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    std::getline(stat, fields);
    const auto close = fields.rfind(')');
    return !stat || close == std::string::npos || fields.substr(close + 2, 1) == "Z";
}

// Stopped with what it started: a helper of its own would otherwise live on, holding the display.
TEST_F(ClipboardClient, AClientThatNeverEndsIsStoppedAtTheDeadlineWithItsHelpers) {
    const fs::path helper = folder_.Path() / "helper";
    Client("sleep 1000 &\necho $! > '" + helper.string() + "'\nexec sleep 1000");
    const auto started = std::chrono::steady_clock::now();
    const auto problem = CopyWithClipboardClient("report", 300ms);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->reason, "xclip did not finish within 300 ms (DISPLAY=:99 may be gone) and was stopped");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 100s);  // it came back at all
    pid_t pid = 0;
    std::ifstream(helper) >> pid;
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 100 && !Ended(pid); ++i) ::usleep(10000);
    EXPECT_TRUE(Ended(pid));
}

// A client that says it succeeded but never took the text (it fits in the pipe) has not copied it.
TEST_F(ClipboardClient, AClientThatReadsNothingHasNotCopied) {
    Client("exit 0");
    const auto problem = CopyWithClipboardClient("report\n", 2s);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->reason, "xclip ended without reading the whole text (7 bytes left)");
}

TEST_F(ClipboardClient, AFailingClientIsQuotedFromItsStandardError) {
    Client("cat > /dev/null\necho \"Error: Can't open display: $DISPLAY\" >&2\necho second line >&2\nexit 1");
    const auto problem = CopyWithClipboardClient("report");
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->reason, "xclip failed (exit status 1): Error: Can't open display: :99; second line");
}

// xclip stays in the background to serve the selection, holding the standard error it was given.
TEST_F(ClipboardClient, AHelperLeftBehindDoesNotHoldTheCopyUp) {
    const fs::path copied = folder_.Path() / "copied";
    Client("cat > '" + copied.string() + "'\nsleep 3 &\nexit 0");
    EXPECT_EQ(CopyWithClipboardClient("a large report\n", 2s), std::nullopt);
    std::ifstream in(copied);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a large report\n");
}

TEST_F(ClipboardClient, RootTakesNoClientFromARelativeEntryOfThePath) {
    Client("cat > /dev/null");
    const fs::path saved_cwd = fs::current_path();
    fs::current_path(folder_.Path());
    const auto found = [] {
        const ScopedVariable path("PATH", std::string("bin::./bin"));
        return CopyWithClipboardClient("report", 2s);
    }();
    fs::current_path(saved_cwd);
    if (::geteuid() == 0) {
        ASSERT_TRUE(found);
        EXPECT_EQ(found->reason, "no clipboard program found (install wl-clipboard, xclip or xsel)");
    } else {
        EXPECT_EQ(found, std::nullopt);  // an ordinary user's own path, as the shell would take it
    }
}

}  // namespace
}  // namespace bw::platform
