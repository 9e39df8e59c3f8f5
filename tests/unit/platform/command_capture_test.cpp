/*
 * Checks how a command's output is captured through a temporary file, with the environment, file
 * system and interpreter replaced by maps in FakeHost. RunCommandCapture looks up the interpreter,
 * creates a file under a random name, runs the command redirected into it, reads it back, deletes
 * it and normalizes code page and line ends. The tests inspect what the host recorded afterwards:
 * runs, removals and files left over. An empty result means there was no interpreter; a lone line
 * break means that later steps produced no output.
 */
#include "platform/command_capture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace bw::platform {
namespace {

// Environment, files and an interpreter that writes `output` into the redirected file.
class FakeHost : public platform::CommandHost {
public:
    std::map<std::string, std::string> env;
    std::map<std::string, std::string> files;
    // Reset it to make RunAndWait fail; the attempt is still recorded in runs.
    std::optional<std::string> output = "\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n";
    std::vector<platform::CommandRun> runs;
    std::vector<std::string> removed;
    std::uint32_t next_random = 0;

    std::optional<std::string> Environment(std::string_view name) override {
        auto it = env.find(std::string(name));
        if (it == env.end()) return std::nullopt;
        return it->second;
    }
    // Like an exclusive create, this fails on an existing name and leaves its content alone,
    // because emplace does not overwrite.
    bool CreateExclusive(const std::string& path) override { return files.emplace(path, "").second; }
    bool RunAndWait(const platform::CommandRun& run) override {
        runs.push_back(run);
        if (!output) return false;
        files[run.output_path] = *output;
        return true;
    }
    std::optional<std::string> ReadWhole(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    }
    void RemoveFile(const std::string& path) override {
        removed.push_back(path);
        files.erase(path);
    }
    // Code page 866 to 1251 for the letters used here.
    std::string FromOemCodePage(std::string text) override {
        for (char& c : text)
            if (static_cast<unsigned char>(c) == 0x8F) c = static_cast<char>(0xCF);
        return text;
    }
    // Counting up makes names predictable: eight draws from 0 spell "abcdefgh", and from 25 they
    // wrap round to "zabcdefg".
    std::uint32_t Random() override { return next_random++; }
};

// An empty path stays empty. Otherwise an unset Temp would turn a bare file name into one at the
// root of the drive.
TEST(AppendBackslash, AddsOneOnlyWhereMissing) {
    for (auto [in, out] : {std::pair{"", ""}, {"C:\\Temp", "C:\\Temp\\"}, {"C:\\Temp\\", "C:\\Temp\\"}}) {
        std::string p = in;
        AppendBackslash(p);
        EXPECT_EQ(p, out);
    }
}

TEST(RunCommandCapture, WithoutAnInterpreterNothingRuns) {
    // Unset, empty and 260 characters long all count as no interpreter, and this is found out
    // before any file is created.
    for (std::optional<std::string> comspec : {std::optional<std::string>{}, std::optional<std::string>{""},
                                               std::optional<std::string>{std::string(260, 'c')}}) {
        FakeHost host;
        host.env["Temp"] = "C:\\Temp";
        if (comspec) host.env["ComSpec"] = *comspec;
        EXPECT_EQ(RunCommandCapture(host, "ver"), "");
        EXPECT_TRUE(host.runs.empty());
        EXPECT_TRUE(host.files.empty());
    }
}

// Temp with and without its final backslash must lead to the same path. The path is quoted in the
// command line but passed bare in output_path.
TEST(RunCommandCapture, RedirectsIntoAFreshFileInTempAndDeletesIt) {
    for (std::string temp : {"C:\\Temp", "C:\\Temp\\"}) {
        FakeHost host;
        host.env["ComSpec"] = "C:\\WINDOWS\\system32\\cmd.exe";
        host.env["Temp"] = temp;
        EXPECT_EQ(RunCommandCapture(host, "ver"), "\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n");
        ASSERT_EQ(host.runs.size(), 1u);
        const auto& run = host.runs[0];
        EXPECT_EQ(run.output_path, "C:\\Temp\\abcdefgh");
        EXPECT_EQ(run.command_line, "C:\\WINDOWS\\system32\\cmd.exe /c ver > \"C:\\Temp\\abcdefgh\"");
        EXPECT_EQ(run.interpreter, "C:\\WINDOWS\\system32\\cmd.exe");
        EXPECT_EQ(run.command, "ver");
        EXPECT_EQ(host.removed, std::vector<std::string>{"C:\\Temp\\abcdefgh"});
        EXPECT_TRUE(host.files.empty());
    }
}

TEST(RunCommandCapture, UnsetTempGivesABareNameInTheCurrentDirectory) {
    FakeHost host;
    host.env["ComSpec"] = "cmd.exe";
    host.next_random = 25;
    RunCommandCapture(host, "ver");
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0].output_path, "zabcdefg");
}

// The taken name must survive with its content, and only the file this run created may be deleted.
TEST(RunCommandCapture, NeverTakesAFileThatAlreadyExists) {
    FakeHost host;
    host.env["ComSpec"] = "cmd.exe";
    host.env["Temp"] = "T";
    host.files["T\\abcdefgh"] = "planted";
    EXPECT_EQ(RunCommandCapture(host, "ver"), "\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n");
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_NE(host.runs[0].output_path, "T\\abcdefgh");
    EXPECT_EQ(host.files.at("T\\abcdefgh"), "planted");
    EXPECT_EQ(host.removed, std::vector<std::string>{host.runs[0].output_path});
}

TEST(RunCommandCapture, NoFreeNameMeansNothingRuns) {
    FakeHost host;
    host.env["ComSpec"] = "cmd.exe";
    for (int i = 0; i < kTempNameAttempts; ++i) {
        host.next_random = static_cast<std::uint32_t>(i);
        host.files[TempFileName(host)] = "";
    }
    // Planting the names advanced the counter; going back to 0 makes the run draw names that are
    // already taken.
    host.next_random = 0;
    EXPECT_EQ(RunCommandCapture(host, "ver"), "\r\n");
    EXPECT_TRUE(host.runs.empty());
}

// The path stands between double quotes on the command line, so a quote inside it would end the
// quoting and let "& calc" run as a command. Such a value is refused before a file is created.
TEST(RunCommandCapture, TempValueCannotAddToTheCommandLine) {
    for (const char* temp : {"C:\\T\" & calc & \"", "C:\\T\r\nx"}) {
        FakeHost host;
        host.env["ComSpec"] = "cmd.exe";
        host.env["Temp"] = temp;
        EXPECT_EQ(RunCommandCapture(host, "ver"), "\r\n");
        EXPECT_TRUE(host.runs.empty());
        EXPECT_TRUE(host.files.empty());
    }
}

// The file exists before the interpreter starts, so it has to be removed even when the start
// fails.
TEST(RunCommandCapture, FailedStartGivesOneLineBreakAndStillDeletes) {
    FakeHost host;
    host.env["ComSpec"] = "cmd.exe";
    host.output.reset();
    EXPECT_EQ(RunCommandCapture(host, "ver"), "\r\n");
    EXPECT_EQ(host.removed.size(), 1u);
    EXPECT_TRUE(host.files.empty());
}

TEST(RunCommandCapture, ConvertsFromTheOemCodePage) {
    FakeHost host;
    host.env["ComSpec"] = "cmd.exe";
    host.output = "\x8F\r\n";
    EXPECT_EQ(RunCommandCapture(host, "ver"), "\xCF\r\n");
}

// A lone CR, a lone LF and a CR LF pair each end one line, and an unfinished last line is
// completed. "a\rb\n\nc" is therefore four lines, the third empty, while text already ending in CR
// LF gains nothing.
TEST(JoinLinesCrLf, EveryLineEndsWithCrLf) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "\r\n"},
        {"\r\nText\r\n", "\r\nText\r\n"},
        {"\nText", "\r\nText\r\n"},
        {"a\rb\n\nc", "a\r\nb\r\n\r\nc\r\n"},
        {"a\r\n\r\n", "a\r\n\r\n"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(JoinLinesCrLf(in), out) << in;
}

}  // namespace
}  // namespace bw::platform
