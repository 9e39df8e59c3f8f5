// The snapshot directory as hostile or unlucky hands leave it: links, fifos, devices, folders and
// oversized files where the three files go, and saves that fail part way.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <string>

#include "platform/snapshot/snapshot_io.h"
#include "unit/support/temp_folder.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "unit/support/as_ordinary_user.h"
#endif

namespace bw::snapshot {
namespace {

namespace fs = std::filesystem;

class SnapshotFiles : public ::testing::Test {
protected:
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next line of a test runs. Binary mode keeps line ends as given. Parent
    // folders must already exist.
    void Put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    // A file that cannot be opened reads as an empty string, so an expectation of non-empty bytes
    // also shows that the file is there.
    static std::string Get(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every entry of the folder with its bytes (or its kind), to show that a save left it alone.
    std::map<std::string, std::string> Listing() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            // Links are asked about first because is_directory follows them: a link to a folder
            // would otherwise be listed as "folder", and one to a file by its target's bytes. What
            // lies inside a subfolder is not listed.
            if (e.is_symlink()) out[name] = "link to " + fs::read_symlink(e.path()).string();
            else if (e.is_directory()) out[name] = "folder";
            else out[name] = Get(e.path());
        }
        return out;
    }
    // Returns the message so that a test can compare it whole. A read that succeeds gives "no
    // error", which fails such a comparison by itself; exceptions of other types pass through to
    // the test framework.
    std::string ReadError() const {
        try {
            ReadSnapshot(dir_.string());
        } catch (const SnapshotError& e) {
            return e.what();
        }
        return "no error";
    }
    // Fills all three parts, so saving it writes all three files. The table is eight bytes long,
    // exactly the header length below which a read refuses smbios.bin.
    static Machine SmallMachine() {
        Machine m;
        m.json.computer_name = "NEW";
        m.smbios_bin = std::vector<std::uint8_t>{0, 3, 4, 0, 0, 0, 0, 0};
        m.cpuid_txt = "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n";
        return m;
    }
    // Must stay above dir_, which is initialised from it: members are built in the order they are
    // declared.
    testing::TempFolder folder_{"bw-files"};
    const fs::path dir_ = folder_.Path();
};

TEST_F(SnapshotFiles, SaveReplacesAllThreeFilesAndLeavesNothingElse) {
    Put(dir_ / "machine.json", "{\"computer_name\": \"OLD\"}");
    Put(dir_ / "smbios.bin", "stale table");
    Put(dir_ / "cpuid.txt", "stale dump");
    Machine m = SmallMachine();
    m.smbios_bin.reset();  // a machine without a table: the old one must not be replayed with it
    WriteSnapshot(m, dir_.string());
    const auto after = Listing();
    // Two entries are machine.json and cpuid.txt. The count also catches temporary files the save
    // might have left behind.
    ASSERT_EQ(after.size(), 2u) << "left: " << after.begin()->first;
    EXPECT_EQ(after.at("cpuid.txt"), *m.cpuid_txt);
    EXPECT_EQ(ReadSnapshot(dir_.string()).json.computer_name, "NEW");
}

TEST_F(SnapshotFiles, FailingSaveLeavesTheFolderAsItWas) {
    Put(dir_ / "machine.json", "{\"computer_name\": \"OLD\"}");
    Put(dir_ / "smbios.bin", "old table");
    // A folder with something in it stands where cpuid.txt goes. A file cannot be renamed over it,
    // so the save has to give up and leave the other two files with their old bytes.
    fs::create_directories(dir_ / "cpuid.txt" / "inner");
    const auto before = Listing();
    try {
        WriteSnapshot(SmallMachine(), dir_.string());
        ADD_FAILURE() << "saved over a folder";
    } catch (const SnapshotError& e) {
        EXPECT_EQ(std::string(e.what()), (dir_ / "cpuid.txt").string() +
                                             ": a directory stands where the file goes (the snapshot "
                                             "directory is left as it was)");
    }
    EXPECT_EQ(Listing(), before);
}

TEST_F(SnapshotFiles, SameDirectoryComparesTheFoldersThemselves) {
    fs::create_directories(dir_ / "A");
    fs::create_directories(dir_ / "B");
    const std::string a = (dir_ / "A").string();
    // The same folder is spelled with a trailing slash and then by way of "..", so comparing the
    // strings would not do. A path that does not exist is simply a different folder, not an error.
    EXPECT_TRUE(SameDirectory(a, a + "/"));
    EXPECT_TRUE(SameDirectory(a, (dir_ / "B" / ".." / "A").string()));
    EXPECT_FALSE(SameDirectory(a, (dir_ / "B").string()));
    EXPECT_FALSE(SameDirectory(a, (dir_ / "new").string()));
#ifndef _WIN32
    // The target "A" is relative and is resolved from the folder that holds the link, which is
    // dir_.
    fs::create_directory_symlink("A", dir_ / "link");
    EXPECT_TRUE(SameDirectory((dir_ / "link").string(), a));
#endif
}

TEST_F(SnapshotFiles, MessagesSayWhichFileAndWhy) {
    Put(dir_ / "smbios.bin", "abc");
    // No machine.json is present, and the read still goes on to judge smbios.bin: an absent file
    // is not what it complains about.
    EXPECT_EQ(ReadError(), (dir_ / "smbios.bin").string() + ": 3 bytes, shorter than the 8-byte raw-SMBIOS header");

    Put(dir_ / "plain", "a file, not a folder");
    const auto save_error = [&](const std::string& target) -> std::string {
        try {
            WriteSnapshot(SmallMachine(), target);
        } catch (const SnapshotError& e) {
            return e.what();
        }
        return "no error";
    };
    const std::string under_file = (dir_ / "plain" / "snap").string();
    // A name of 300 characters is longer than the 255 that common file systems allow for one part
    // of a path.
    const std::string too_long = (dir_ / std::string(300, 'n')).string();
#ifdef _WIN32
    // Searching backwards from position 0 can match just at the start, so this tests the prefix.
    // The rest of the message is left open on Windows.
    EXPECT_EQ(save_error(under_file).rfind(under_file + ": cannot create the snapshot directory: ", 0), 0u);
    EXPECT_NE(save_error(too_long).find(": cannot create the snapshot directory: the path is too long ("),
              std::string::npos);
#else
    EXPECT_EQ(save_error(under_file), under_file + ": cannot create the snapshot directory: Not a directory");
    EXPECT_EQ(save_error(too_long), too_long + ": cannot create the snapshot directory: File name too long");
#endif
}

#ifndef _WIN32

// A save told of each of its steps.
SaveOptions Steps(std::function<void(std::string_view)> after_step) {
    SaveOptions options;
    options.after_step = std::move(after_step);
    return options;
}

TEST_F(SnapshotFiles, OnlyRegularFilesAreRead) {
    const std::string json = (dir_ / "machine.json").string();
    Put(dir_ / "real.json", "{\"computer_name\": \"LINKED\"}");
    const std::string kLink = ": is a symbolic link; a snapshot's files are never links";
    const struct {
        const char* what;
        void (*make)(const std::string&);
        std::string message;
    } cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         ": is a fifo, not a regular file"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, ": is a directory, not a file"},
        // A snapshot's files are never links: not even one to a regular file is opened, so none can
        // lead the read to a device, to /proc or to a file the user may not read.
        {"link to an endless device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, kLink},
        {"link to a file that never ends", [](const std::string& p) { fs::create_symlink("/proc/kmsg", p); }, kLink},
        {"link to a regular file", [](const std::string& p) { fs::create_symlink("real.json", p); }, kLink},
        {"dangling link", [](const std::string& p) { fs::create_symlink("nowhere", p); }, kLink},
        {"link loop", [](const std::string& p) { fs::create_symlink("machine.json", p); }, kLink},
        {"over the cap", [](const std::string& p) { std::ofstream(p) << ""; fs::resize_file(p, (1u << 20) + 1); },
         ": is 1048577 bytes long, more than the 1048576 it may hold"},
    };
    for (const auto& c : cases) {
        fs::remove_all(json);
        c.make(json);
        EXPECT_EQ(ReadError(), json + c.message) << c.what;
    }
    // The folder itself may be reached through a link the user gave.
    fs::remove_all(json);
    fs::rename(dir_ / "real.json", json);
    fs::create_directory_symlink(dir_, dir_.string() + "-link");
    EXPECT_EQ(ReadSnapshot(dir_.string() + "-link").json.computer_name, "LINKED");
    fs::remove(dir_.string() + "-link");
}

// Each file has a cap of its own: at the cap it is read (and judged by its content), one byte over
// it is refused before anything is read.
TEST_F(SnapshotFiles, EachFileIsReadUpToItsOwnCap) {
    const struct {
        const char* file;
        std::uintmax_t cap;
    } caps[] = {{"machine.json", 1u << 20}, {"cpuid.txt", 8u << 20}, {"smbios.bin", (16u << 20) + 4096}};
    for (const auto& c : caps) {
        // Starts from an empty folder, so that an error about the file of the round before cannot
        // take the place of the one expected.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string file = (dir_ / c.file).string();
        // resize_file needs a file that exists, so an empty one is made first. Growing it adds
        // zero bytes without the test having to write megabytes.
        std::ofstream(file) << "";
        fs::resize_file(file, c.cap + 1);
        EXPECT_EQ(ReadError(), file + ": is " + std::to_string(c.cap + 1) + " bytes long, more than the " +
                                   std::to_string(c.cap) + " it may hold");
        fs::resize_file(file, c.cap);
        // At the cap the zero bytes may still be refused for their content, so the test asks just
        // that the message is not the one about size.
        EXPECT_EQ(ReadError().find("it may hold"), std::string::npos) << c.file;
    }
}

// A save keeps to the same caps: a file of exactly its cap is saved (and reads back), one byte more
// is refused with nothing written.
TEST_F(SnapshotFiles, EachFileIsSavedUpToItsOwnCap) {
    for (const std::size_t extra : {0u, 1u}) {
        fs::remove_all(dir_);
        Machine m = SmallMachine();
        std::string dump = *m.cpuid_txt;
        // The dump is padded with line ends, which adds length but no registers: 8388608 bytes in
        // the first round and 8388609 in the second.
        dump.resize((8u << 20) + extra, '\n');
        m.cpuid_txt = dump;
        // The target does not exist yet, so the refused round can show that the size is checked
        // before the folder is made.
        const fs::path snap = dir_ / "snap";
        if (extra == 0) {
            WriteSnapshot(m, snap.string());
            EXPECT_EQ(fs::file_size(snap / "cpuid.txt"), 8u << 20);
            EXPECT_EQ(ReadSnapshot(snap.string()).cpuid_txt->size(), 8u << 20);
        } else {
            try {
                WriteSnapshot(m, snap.string());
                ADD_FAILURE() << "a cpuid.txt over its cap was saved";
            } catch (const SnapshotError& e) {
                EXPECT_NE(std::string(e.what()).find("cpuid.txt would be 8388609 bytes long, more than the 8388608 a "
                                                     "snapshot may hold; nothing was saved"),
                          std::string::npos)
                    << e.what();
            }
            EXPECT_FALSE(fs::exists(snap));
        }
    }
}

TEST_F(SnapshotFiles, AFolderThatCannotBeSearchedIsAnError) {
    Put(dir_ / "machine.json", "{}");
    // Read permission without search permission lets the names be listed but not the files be
    // reached. The read must report that as an error and not take machine.json as absent.
    fs::permissions(dir_, fs::perms::owner_read);
    // Root passes permission checks, so the read has to run as an ordinary user; where that cannot
    // be arranged the test is skipped.
    const testing::AsOrdinaryUser user;
    if (!user.Acting()) GTEST_SKIP() << "cannot act as an ordinary user here";
    EXPECT_EQ(ReadError(), (dir_ / "machine.json").string() + ": cannot be read: Permission denied");
}

TEST_F(SnapshotFiles, SaveNeverWritesThroughAPlantedLink) {
    Put(dir_ / "victim", "precious");
    fs::create_directories(dir_ / "snap");
    // The target is relative to "snap", so it leads to the victim file one level up. Opening this
    // name for writing would overwrite that file; the save has to put a file of its own in the
    // link's place.
    fs::create_symlink("../victim", dir_ / "snap" / "machine.json");
    fs::create_symlink("../victim", dir_ / "snap" / "cpuid.txt");
    WriteSnapshot(SmallMachine(), (dir_ / "snap").string());
    EXPECT_EQ(Get(dir_ / "victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(dir_ / "snap" / "machine.json"));
    EXPECT_EQ(ReadSnapshot((dir_ / "snap").string()).json.computer_name, "NEW");
}

// A disk that fills part way through: the file-size limit stops the larger file's write, whether
// the save exchanges folders or (with a file of the user's beside) goes file by file.
TEST_F(SnapshotFiles, SaveThatRunsOutOfSpaceLeavesTheFolderAsItWas) {
    for (const bool in_place : {false, true}) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Put(dir_ / "machine.json", "{\"computer_name\": \"OLD\"}");
        Put(dir_ / "cpuid.txt", "old dump");
        if (in_place) Put(dir_ / "notes.txt", "mine");
        const auto before = Listing();
        Machine m = SmallMachine();
        m.smbios_bin = std::vector<std::uint8_t>(64 * 1024, 0);

        struct rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 16 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        std::string message;
        try {
            WriteSnapshot(m, dir_.string());
        } catch (const SnapshotError& e) {
            message = e.what();
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, old_handler);
        const std::string why = (dir_ / "smbios.bin").string() + ": cannot be written: File too large";
        if (in_place) EXPECT_EQ(message.rfind(why, 0), 0u) << message;
        else EXPECT_EQ(message, why + " (the snapshot directory is left as it was)");
        EXPECT_EQ(Listing(), before) << (in_place ? "saved in place" : "exchanged");  // no half-written temporary file
    }
}

// A link as another user leaves it: theirs, not the saver's.
void OthersLink(const fs::path& to, const fs::path& at) {
    fs::create_symlink(to, at);
    ASSERT_EQ(::lchown(at.c_str(), testing::AsOrdinaryUser::kNobody, testing::AsOrdinaryUser::kNobody), 0);
}

// Where a save may go and where it must not: another user's link anywhere on the path is refused
// and named, and nothing is made or changed where it leads; what the save makes is the owner's alone.
TEST_F(SnapshotFiles, SavePathCases) {
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's links needs root";
    const fs::path secret = dir_ / "root-only";
    const std::string kRefused = "is a symbolic link that another user could have made; a snapshot is saved only "
                                 "through real folders and the links of root and the saving user";
    struct Case {
        const char* what;
        std::string target;                      // relative to the test folder
        std::function<void(const fs::path&)> make;  // the folder as a hostile user left it
        std::string error;                       // "" when the save goes through
    };
    const Case cases[] = {
        {"the folder itself a link", "pub/snap",
         [&](const fs::path& d) { fs::create_directories(d / "pub"); OthersLink(secret, d / "pub/snap"); },
         "pub/snap: " + kRefused},
        {"a link further up, the rest to be made", "pub/a/newdir",
         [&](const fs::path& d) { fs::create_directories(d / "pub"); OthersLink(secret, d / "pub/a"); },
         "pub/a: " + kRefused},
        {"a link to a link", "pub/a/b/snap",
         [&](const fs::path& d) {
             fs::create_directories(d / "pub/a");
             fs::create_symlink("../../root-only", d / "pub/x");
             OthersLink("../x", d / "pub/a/b");
         },
         "pub/a/b: " + kRefused},
        {"a link and .. after it", "pub/a/../snap",
         [&](const fs::path& d) { fs::create_directories(d / "pub"); OthersLink(secret, d / "pub/a"); },
         "pub/a: " + kRefused},
        {"a file on the way", "pub/file/snap",
         [&](const fs::path& d) { fs::create_directories(d / "pub"); std::ofstream(d / "pub/file") << "x"; },
         "pub/file/snap: cannot create the snapshot directory: Not a directory"},
        {"missing folders made", "pub/a/b/snap", [](const fs::path&) {}, ""},
        {"an existing folder, with a trailing slash", "pub/snap/",
         [](const fs::path& d) { fs::create_directories(d / "pub/snap"); }, ""},
        {". and .. on the way", "pub/./x/../snap", [](const fs::path& d) { fs::create_directories(d / "pub/x"); }, ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_);
        fs::create_directories(secret);
        Put(secret / "machine.json", "root's own");
        c.make(dir_);
        std::string error;
        try {
            const std::string note = WriteSnapshot(SmallMachine(), (dir_ / c.target).string());
            EXPECT_EQ(note, "") << c.what;
        } catch (const SnapshotError& e) {
            error = e.what();
        }
        if (c.error.empty()) {
            EXPECT_EQ(error, "") << c.what;
            EXPECT_EQ(ReadSnapshot((dir_ / c.target).string()).json.computer_name, "NEW") << c.what;
        } else {
            EXPECT_EQ(error, (dir_ / c.error).string()) << c.what;
        }
        // Nothing reached the folder behind a link.
        std::vector<std::string> behind;
        for (const auto& e : fs::directory_iterator(secret)) behind.push_back(e.path().filename().string());
        EXPECT_EQ(behind, std::vector<std::string>{"machine.json"}) << c.what;
        EXPECT_EQ(Get(secret / "machine.json"), "root's own") << c.what;
    }
}

TEST_F(SnapshotFiles, SavedFilesAreTheOwnersAlone) {
    // With no bits masked, the modes found later are the ones the save asked for itself and not
    // the work of a strict umask. The mask belongs to the process, so it is put back before
    // anything is checked.
    const mode_t saved_umask = ::umask(0);  // the most permissive the caller could have
    fs::create_directories(dir_ / "old");
    Put(dir_ / "old" / "machine.json", "{}");
    ::chmod((dir_ / "old" / "machine.json").c_str(), 0644);
    ::chmod((dir_ / "old").c_str(), 0750);
    // Neither "new" nor "snap" exists, so the save makes two folders, and both must come out as
    // 0700.
    WriteSnapshot(SmallMachine(), (dir_ / "new" / "snap").string());
    WriteSnapshot(SmallMachine(), (dir_ / "old").string());
    ::umask(saved_umask);
    const auto mode = [](const fs::path& p) {
        struct stat info {};
        // lstat looks at the entry itself, so a link would not pass for its target. The mask 07777
        // drops the file type and keeps the permission bits; a failed call gives 01, which matches
        // none of the modes expected.
        return ::lstat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 01;
    };
    for (const char* file : {"machine.json", "smbios.bin", "cpuid.txt"}) {
        EXPECT_EQ(mode(dir_ / "new" / "snap" / file), 0600u) << file;
        EXPECT_EQ(mode(dir_ / "old" / file), 0600u) << file;  // once 0644, re-saved
    }
    EXPECT_EQ(mode(dir_ / "new"), 0700u);
    EXPECT_EQ(mode(dir_ / "new" / "snap"), 0700u);
    EXPECT_EQ(mode(dir_ / "old"), 0750u);  // a folder that was there keeps its mode
}

// A save killed after each of its steps in turn: the folder then holds the old snapshot or the new
// one, whole, and the next save leaves nothing of the killed one behind.
TEST_F(SnapshotFiles, ASaveKilledAtAnyStepLeavesAWholeSnapshot) {
    const fs::path snap = dir_ / "snap";
    std::vector<std::string> steps;
    const auto fill_old = [&] {
        fs::remove_all(dir_);
        fs::create_directories(snap);
        Machine old = SmallMachine();
        old.json.computer_name = "OLD";
        old.smbios_bin.reset();
        WriteSnapshot(old, snap.string());
    };
    fill_old();
    WriteSnapshot(SmallMachine(), snap.string(), Steps([&](std::string_view s) {
                                                        steps.emplace_back(s);
                                                    }));
    ASSERT_EQ(steps, (std::vector<std::string>{"folder named", "folder made", "written machine.json", "written smbios.bin",
                                               "written cpuid.txt", "flushed", "exchanged", "old folder removed"}));
    for (const std::string& step : steps) {
        fill_old();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Ends on the spot, as SIGKILL would: no destructor, no undo.
            WriteSnapshot(SmallMachine(), snap.string(), Steps([&](std::string_view s) {
                                                                if (s == step) ::_exit(0);
                                                            }));
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << step;
        const Machine m = ReadSnapshot(snap.string());
        const bool is_new = step == "exchanged" || step == "old folder removed";
        EXPECT_EQ(m.json.computer_name, is_new ? "NEW" : "OLD") << step;
        EXPECT_EQ(m.smbios_bin.has_value(), is_new) << step;  // the old snapshot had no table
        EXPECT_TRUE(m.cpuid_txt.has_value()) << step;
        std::vector<std::string> inside;
        for (const auto& e : fs::directory_iterator(snap)) inside.push_back(e.path().filename().string());
        std::sort(inside.begin(), inside.end());
        EXPECT_EQ(inside, is_new ? (std::vector<std::string>{"cpuid.txt", "machine.json", "smbios.bin"})
                                 : (std::vector<std::string>{"cpuid.txt", "machine.json"}))
            << step;

        WriteSnapshot(SmallMachine(), snap.string());
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(dir_)) beside.push_back(e.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"snap"}) << "after a save killed at '" << step << "'";
        EXPECT_EQ(ReadSnapshot(snap.string()).json.computer_name, "NEW") << step;
    }
}

// A read that a save overtakes (the old folder emptied after the exchange, under the reader) reads
// the new snapshot whole, never the old one's first file with nothing after it.
TEST_F(SnapshotFiles, AReadOvertakenByASaveGivesOneWholeSnapshot) {
    const fs::path snap = dir_ / "snap";
    Machine old = SmallMachine();
    old.json.computer_name = "OLD";
    WriteSnapshot(old, snap.string());
    bool saved = false;
    const Machine m = ReadSnapshot(snap.string(), [&](std::string_view file) {
        // Runs a whole save from within the read. The flag makes it happen once: a read that
        // starts over asks for machine.json again, and another save there would overtake it again.
        if (file == "machine.json" && !saved) {
            saved = true;
            EXPECT_EQ(WriteSnapshot(SmallMachine(), snap.string()), "");
        }
    });
    // Without this the test could pass with the callback never having run a save.
    ASSERT_TRUE(saved);
    EXPECT_EQ(m.json.computer_name, "NEW");
    EXPECT_TRUE(m.smbios_bin.has_value());
    EXPECT_TRUE(m.cpuid_txt.has_value());
}

// What saves file by file leave inside the folder is never read, and the next save removes it.
TEST_F(SnapshotFiles, LeftoversOfAnEarlierSaveAreNeverRead) {
    const fs::path snap = dir_ / "snap";
    WriteSnapshot(SmallMachine(), snap.string());
    // As a save leaves them: the saver's, owner-only.
    const mode_t saved_umask = ::umask(077);
    Put(snap / ".machine.json.1f2e.old", "{\"computer_name\": \"ASIDE\"}");
    Put(snap / ".smbios.bin.99.tmp", "half a table");
    fs::create_directories(dir_ / ".snap.abc123.new");
    Put(dir_ / ".snap.abc123.new" / "machine.json", "{\"computer_name\": \"HALF\"}");
    ::umask(saved_umask);
    const Machine m = ReadSnapshot(snap.string());
    EXPECT_EQ(m.json.computer_name, "NEW");
    EXPECT_EQ(m.smbios_bin->size(), 8u);
    WriteSnapshot(SmallMachine(), snap.string());
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(dir_)) left.push_back(fs::relative(e.path(), dir_).string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"snap", "snap/cpuid.txt", "snap/machine.json", "snap/smbios.bin"}));
}

// A folder that holds more than a snapshot is saved file by file, said in a note; nothing of it is lost.
TEST_F(SnapshotFiles, AFolderWithOtherFilesIsSavedInPlace) {
    const fs::path snap = dir_ / "snap";
    fs::create_directories(snap);
    Put(snap / "notes.txt", "mine");
    // Exchanging the whole folder would take notes.txt away with the old one, so the files are
    // replaced one at a time. That gives up the guarantee of old or new as a whole, and the
    // returned note says so without the save failing.
    const std::string note = WriteSnapshot(SmallMachine(), snap.string());
    EXPECT_EQ(note, snap.string() + ": saved file by file (the folder holds other files besides the snapshot), so a "
                                    "save cut short could leave the folder part old, part new");
    EXPECT_EQ(Get(snap / "notes.txt"), "mine");
    EXPECT_EQ(ReadSnapshot(snap.string()).json.computer_name, "NEW");
}

// The guard against saving over the snapshot being read compares the folder the save has reached.
TEST_F(SnapshotFiles, SaveRefusesTheFolderBeingReadByAnyPath) {
    const fs::path a = dir_ / "A";
    WriteSnapshot(SmallMachine(), a.string());
    const auto before = Get(a / "machine.json");
    for (const std::string target : {"A/new/..", "A/.", "B/../A"}) {
        fs::create_directories(dir_ / "B");
        std::string error;
        try {
            WriteSnapshot(SmallMachine(), (dir_ / target).string(), {.reading = a.string(), .after_step = {}, .system_call = {}});
        } catch (const SnapshotError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, (dir_ / target).string() + ": is the snapshot folder being read (" + a.string() +
                             "); a save would replace what it holds with its own replay");
        EXPECT_FALSE(fs::exists(a / "new")) << target;  // what the walk made is gone again
    }
    EXPECT_EQ(Get(a / "machine.json"), before);
}

std::string ErrorOf(const std::function<void()>& save) {
    try {
        save();
    } catch (const SnapshotError& e) {
        return e.what();
    }
    return "";
}

mode_t ModeOf(const fs::path& p) {
    struct stat info {};
    return ::lstat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 01;
}

uid_t OwnerOf(const fs::path& p) {
    struct stat info {};
    return ::lstat(p.c_str(), &info) == 0 ? info.st_uid : 01;
}

gid_t GroupOf(const fs::path& p) {
    struct stat info {};
    return ::lstat(p.c_str(), &info) == 0 ? info.st_gid : 01;
}

// The hidden folders beside the snapshot folder that saves make.
std::vector<fs::path> FreshFolders(const fs::path& parent) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(parent))
        if (e.path().filename().string().ends_with(".new")) out.push_back(e.path());
    return out;
}

// Saved file by file, a save cut short once a new file is in place leaves the old snapshot; one
// that succeeds leaves the new one and what else the folder held: no old copy kept aside, and no
// file of a part the new machine lacks.
TEST_F(SnapshotFiles, AFileByFileSaveLeavesTheOldSnapshotOrTheNewOneOnly) {
    Put(dir_ / "notes.txt", "mine");
    Machine old = SmallMachine();
    old.json.computer_name = "OLD";
    WriteSnapshot(old, dir_.string());
    const auto before = Listing();
    EXPECT_EQ(ErrorOf([&] {
                  WriteSnapshot(SmallMachine(), dir_.string(), Steps([](std::string_view step) {
                                    if (step == "put in place machine.json") throw SnapshotError("cut short");
                                }));
              }),
              "cut short");
    EXPECT_EQ(Listing(), before);

    Machine lacking = SmallMachine();
    lacking.smbios_bin.reset();
    WriteSnapshot(lacking, dir_.string());
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Listing()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"cpuid.txt", "machine.json", "notes.txt"}));
    EXPECT_EQ(ReadSnapshot(dir_.string()).json.computer_name, "NEW");
}

// The links a save follows: root's and the saver's, where no one else could have put them.
TEST_F(SnapshotFiles, LinksOnTheSavePath) {
    if (::geteuid() != 0) GTEST_SKIP() << "making another user's links needs root";
    struct Case {
        const char* what;
        mode_t folder_mode;  // of the folder the link stands in
        bool others_link;
        bool followed;
        gid_t group = 0;  // of the folder the link stands in
    };
    const Case cases[] = {
        {"root's own, in a folder only root writes", 0755, false, true},
        {"another user's, in a folder only root writes", 0755, true, false},
        {"root's own, in a folder anyone writes", 0777, false, false},
        {"root's own, in a sticky folder anyone writes", 01777, false, true},
        {"another user's, in a sticky folder anyone writes", 01777, true, false},
        {"root's own, in a folder root's group writes", 0775, false, true, 0},
        {"root's own, in a folder another group writes", 0775, false, false, testing::AsOrdinaryUser::kNobody},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir_ / "real");
        fs::remove_all(dir_ / "links");
        fs::create_directories(dir_ / "real");
        fs::create_directories(dir_ / "links");
        ASSERT_EQ(::chown((dir_ / "links").c_str(), 0, c.group), 0);
        ::chmod((dir_ / "links").c_str(), c.folder_mode);
        if (c.others_link) OthersLink(dir_ / "real", dir_ / "links/to");
        else fs::create_directory_symlink(dir_ / "real", dir_ / "links/to");
        const std::string error = ErrorOf([&] { WriteSnapshot(SmallMachine(), (dir_ / "links/to/snap").string()); });
        if (c.followed) {
            EXPECT_EQ(error, "") << c.what;
            EXPECT_TRUE(fs::exists(dir_ / "real/snap/machine.json")) << c.what;
        } else {
            EXPECT_EQ(error, (dir_ / "links/to").string() + ": is a symbolic link that another user could have made; "
                             "a snapshot is saved only through real folders and the links of root and the saving user")
                << c.what;
            EXPECT_TRUE(fs::is_empty(dir_ / "real")) << c.what;
        }
    }
}

// Root makes nothing where another user could rename folders about: not in a folder anyone may
// write, and in a sticky one only as ever.
TEST_F(SnapshotFiles, RootSavesNothingWhereAnotherUserCanRenameFolders) {
    if (::geteuid() != 0) GTEST_SKIP() << "the refusal is root's";
    const fs::path open = dir_ / "open";
    fs::create_directories(open / "snap");  // as another user may have made it
    ::chmod(open.c_str(), 0777);
    const std::string why = ": as root, a save makes nothing in a folder that another user can write and that is not sticky";
    EXPECT_EQ(ErrorOf([&] { WriteSnapshot(SmallMachine(), (open / "snap").string()); }),
              (open / "snap").string() + ": refused to save beside " + (open / "snap").string() + why);
    EXPECT_EQ(ErrorOf([&] { WriteSnapshot(SmallMachine(), (open / "new/snap").string()); }),
              (open / "new/snap").string() + ": refused to make " + (open / "new").string() + why);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(open), {}), std::vector<fs::path>{open / "snap"});
    EXPECT_TRUE(fs::is_empty(open / "snap"));
    fs::create_directories(dir_ / "sticky");
    ::chmod((dir_ / "sticky").c_str(), 01777);
    EXPECT_EQ(ErrorOf([&] { WriteSnapshot(SmallMachine(), (dir_ / "sticky/snap").string()); }), "");
}

// The same for a folder the walk makes on the way: one renamed over it before it is entered is
// neither entered, nor handed over, nor removed.
TEST_F(SnapshotFiles, AFolderSwappedInForOneTheWalkMadeIsLeftAlone) {
    const fs::path secret = dir_ / "secret";
    fs::create_directories(secret);
    Put(secret / "machine.json", "root's secret");
    ::chmod(secret.c_str(), 0700);
    const std::string error = ErrorOf([&] {
        WriteSnapshot(SmallMachine(), (dir_ / "new/snap").string(), Steps([&](std::string_view step) {
                          if (step == "made new") fs::rename(secret, dir_ / "new");
                      }));
    });
    EXPECT_EQ(error, (dir_ / "new").string() + ": cannot create the snapshot directory: another folder stands at "
                                               "the name it was made under");
    EXPECT_EQ(ModeOf(dir_ / "new"), 0700u);
    EXPECT_EQ(Get(dir_ / "new/machine.json"), "root's secret");
    EXPECT_FALSE(fs::exists(dir_ / "new/snap"));
}

// A folder renamed over the fresh one between its making and its opening is neither written, nor
// given the old folder's mode and owner, nor emptied.
TEST_F(SnapshotFiles, AFolderSwappedInForTheFreshOneIsLeftAlone) {
    const fs::path snap = dir_ / "snap", secret = dir_ / "secret";
    WriteSnapshot(SmallMachine(), snap.string());
    ::chmod(snap.c_str(), 0755);
    fs::create_directories(secret);
    Put(secret / "machine.json", "root's secret");
    ::chmod(secret.c_str(), 0700);
    const std::string error = ErrorOf([&] {
        WriteSnapshot(SmallMachine(), snap.string(), Steps([&](std::string_view step) {
                                                          if (step != "folder named") return;
                                                          const auto fresh = FreshFolders(dir_);
                                                          ASSERT_EQ(fresh.size(), 1u);
                                                          fs::rename(secret, fresh[0]);
                                                      }));
    });
    EXPECT_TRUE(error.ends_with("cannot open the folder made for the new files: another folder stands at the name it "
                                "was made under (the snapshot directory is left as it was)"))
        << error;
    const auto swapped = FreshFolders(dir_);
    ASSERT_EQ(swapped.size(), 1u);
    EXPECT_EQ(ModeOf(swapped[0]), 0700u);
    EXPECT_EQ(Get(swapped[0] / "machine.json"), "root's secret");
    EXPECT_EQ(ReadSnapshot(snap.string()).json.computer_name, "NEW");
}

// What looks like a leftover is removed only where no other user could have renamed it there.
TEST_F(SnapshotFiles, ALeftoverInAFolderOthersCanWriteIsLeft) {
    ::chmod(dir_.c_str(), 0711);
    const fs::path att = dir_ / "att";
    fs::create_directories(att);
    ::chmod(att.c_str(), 0777);
    const testing::AsOrdinaryUser user;
    if (!user.Reaches(dir_)) GTEST_SKIP() << "cannot act as an ordinary user here";
    WriteSnapshot(SmallMachine(), (att / "monday").string());
    // Another user, who may not remove monday, may rename it in a folder that is not sticky.
    fs::rename(att / "monday", att / ".tuesday.1.new");
    const std::string note = WriteSnapshot(SmallMachine(), (att / "tuesday").string());
    EXPECT_EQ(note, (att / ".tuesday.1.new").string() + ": left as it is: it may not be a leftover of this program's");
    EXPECT_TRUE(fs::exists(att / ".tuesday.1.new" / "machine.json"));
}

// Two saves of one folder at once: the second fails while the first is at work, and a leftover
// still locked by a running save is not removed by another.
TEST_F(SnapshotFiles, TwoSavesOfOneFolderNeverMixTheirFiles) {
    const fs::path snap = dir_ / "snap";
    WriteSnapshot(SmallMachine(), snap.string());
    std::string while_writing, after_exchange = "not run";
    const auto another = [&] { WriteSnapshot(SmallMachine(), snap.string()); };
    WriteSnapshot(SmallMachine(), snap.string(), Steps([&](std::string_view step) {
                                                      if (step == "written machine.json") while_writing = ErrorOf(another);
                                                      // The old folder stands beside, still locked.
                                                      if (step == "exchanged") after_exchange = ErrorOf(another);
                                                  }));
    EXPECT_EQ(while_writing, snap.string() + ": another save of this folder is running (the snapshot directory is left as it was)");
    EXPECT_EQ(after_exchange, "");
    const Machine m = ReadSnapshot(snap.string());
    EXPECT_TRUE(m.smbios_bin && m.cpuid_txt);
    EXPECT_EQ(FreshFolders(dir_), std::vector<fs::path>{});
}

// Only what stands as a save leaves it is taken for a leftover: the saver's, owner-only (or, for a
// folder beside, with the snapshot folder's mode), holding only snapshot files of that mode.
TEST_F(SnapshotFiles, ALeftoverUnlikeWhatASaveLeavesIsLeft) {
    const fs::path snap = dir_ / "snap";
    const struct {
        const char* what;
        std::string entry;  // relative to the test folder
        mode_t mode;
        const char* file_mode_of;  // the file inside a folder, or nullptr
        mode_t file_mode;
        bool in_place;  // the snapshot folder holds a file of the user's: saved file by file
    } cases[] = {
        {"a file aside, readable by all", "snap/.machine.json.1.old", 0644, nullptr, 0, true},
        {"a folder beside, open to the group", ".snap.1.new", 0750, "machine.json", 0600, false},
        {"a folder beside, its file readable by all", ".snap.1.new", 0700, "machine.json", 0644, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir_);
        WriteSnapshot(SmallMachine(), snap.string());
        ::chmod(snap.c_str(), 0700);
        if (c.in_place) Put(snap / "notes.txt", "mine");
        const fs::path left = dir_ / c.entry;
        if (c.file_mode_of != nullptr) {
            fs::create_directories(left);
            Put(left / c.file_mode_of, "{}");
            ::chmod((left / c.file_mode_of).c_str(), c.file_mode);
        } else {
            Put(left, "{}");
        }
        ::chmod(left.c_str(), c.mode);
        const std::string note = WriteSnapshot(SmallMachine(), snap.string());
        EXPECT_NE(note.find(left.string() + ": left as it is: it may not be a leftover of this program's"), std::string::npos)
            << c.what << ": " << note;
        EXPECT_TRUE(fs::exists(left)) << c.what;
    }
}

// An exchange the folder's file system or place refuses falls back to the save file by file, named
// in the note; any other failure fails the save and changes nothing.
TEST_F(SnapshotFiles, AnExchangeRefusedIsSavedFileByFile) {
    const fs::path snap = dir_ / "snap";
    const struct {
        int error;
        std::string why;  // "" when the save fails
    } cases[] = {
        {EINVAL, "the file system cannot exchange two folders in one step"},
        {ENOSYS, "the file system cannot exchange two folders in one step"},
        {ENOTSUP, "the file system cannot exchange two folders in one step"},
        {EXDEV, "the folder is a mount point"},
        {EBUSY, "the folder is a mount point"},
        {EPERM, "the folder cannot be exchanged here: Operation not permitted"},
        {EACCES, "the folder cannot be exchanged here: Permission denied"},
        {EIO, ""},
    };
    SaveOptions options;
    int answer = 0;
    options.system_call = [&](std::string_view call, std::string_view) { return call == "exchange" ? answer : 0; };
    for (const auto& c : cases) {
        Machine old = SmallMachine();
        old.json.computer_name = "OLD";
        answer = 0;
        WriteSnapshot(old, snap.string());
        answer = c.error;
        std::string note;
        const std::string error = ErrorOf([&] { note = WriteSnapshot(SmallMachine(), snap.string(), options); });
        if (c.why.empty()) {
            EXPECT_EQ(error, snap.string() + ": cannot put the new files in place: " + std::strerror(c.error) +
                                 " (the snapshot directory is left as it was)");
            EXPECT_EQ(ReadSnapshot(snap.string()).json.computer_name, "OLD");
        } else {
            EXPECT_EQ(error, "") << c.why;
            EXPECT_EQ(note, snap.string() + ": saved file by file (" + c.why +
                                "), so a save cut short could leave the folder part old, part new");
            EXPECT_EQ(ReadSnapshot(snap.string()).json.computer_name, "NEW") << c.why;
        }
        EXPECT_EQ(FreshFolders(dir_), std::vector<fs::path>{}) << c.error;
    }
}

// A relative path is walked from the working folder, ".." undoing the folder before it, "." nothing.
TEST_F(SnapshotFiles, ARelativePathIsWalkedFromTheWorkingFolder) {
    fs::create_directories(dir_ / "x" / "y");
    const fs::path was = fs::current_path();
    fs::current_path(dir_ / "x");
    const struct {
        const char* path;
        const char* lands;  // relative to the test folder
    } cases[] = {
        {"y/../snap", "x/snap"},
        {"../snap", "snap"},
        {"y/../../y2/./snap/", "y2/snap"},
        {"y/./../snap3", "x/snap3"},  // "." is no folder of its own for a ".." to undo
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf([&] { WriteSnapshot(SmallMachine(), c.path); }), "") << c.path;
    fs::current_path(was);
    for (const auto& c : cases) EXPECT_EQ(ReadSnapshot((dir_ / c.lands).string()).json.computer_name, "NEW") << c.path;
    EXPECT_TRUE(fs::is_empty(dir_ / "x" / "y"));
}

// Root through sudo saves a snapshot its user can read, archive and remove, still owner-only.
TEST_F(SnapshotFiles, ASaveThroughSudoIsTheInvokingUsers) {
    if (::geteuid() != 0) GTEST_SKIP() << "sudo runs as root";
    ::chmod(dir_.c_str(), 0711);
    const fs::path snap = dir_ / "made" / "snap";
    ::setenv("SUDO_UID", "65534", 1);
    ::setenv("SUDO_GID", "65533", 1);  // a group other than the user's number: each goes where it belongs
    const std::string error = ErrorOf([&] {
        WriteSnapshot(SmallMachine(), snap.string());
        WriteSnapshot(SmallMachine(), snap.string());  // the exchange, over a folder of its own
    });
    ::unsetenv("SUDO_UID");
    ::unsetenv("SUDO_GID");
    ASSERT_EQ(error, "");
    for (const fs::path& p : {snap.parent_path(), snap, snap / "machine.json", snap / "smbios.bin", snap / "cpuid.txt"}) {
        EXPECT_EQ(OwnerOf(p), testing::AsOrdinaryUser::kNobody) << p;
        EXPECT_EQ(GroupOf(p), 65533u) << p;
        EXPECT_EQ(ModeOf(p), fs::is_directory(p) ? 0700u : 0600u) << p;
    }
    const testing::AsOrdinaryUser user;
    ASSERT_TRUE(user.Reaches(dir_));
    EXPECT_EQ(ReadSnapshot(snap.string()).json.computer_name, "NEW");
}

// A write past the file-size limit fails the save with its reason; the signal does not end the program.
TEST_F(SnapshotFiles, AFileSizeLimitFailsTheSaveWithItsReason) {
    Machine m = SmallMachine();
    m.smbios_bin = std::vector<std::uint8_t>(64 * 1024, 0);
    EXPECT_EXIT(
        {
            struct rlimit small {};
            ::getrlimit(RLIMIT_FSIZE, &small);
            small.rlim_cur = 16 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &small);
            std::fputs(ErrorOf([&] { WriteSnapshot(m, (dir_ / "snap").string()); }).c_str(), stderr);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "smbios.bin: cannot be written: File too large");
}

// What is on the disk before a save counts: each file and the fresh folder flushed before the
// exchange, the parent after it, each folder the walk made in its parent; a flush that fails fails
// the save, saying whether the new snapshot stands.
TEST_F(SnapshotFiles, ASaveFlushesWhatItWroteBeforeItCounts) {
    const fs::path snap = dir_ / "made" / "snap";
    std::vector<std::string> calls;
    std::string failing;  // the call answered with EIO
    SaveOptions options;
    options.system_call = [&](std::string_view call, std::string_view what) {
        std::string shown = std::string(call) + " " + std::string(what);
        shown.replace(shown.find(dir_.string()), dir_.string().size(), "D");
        if (const auto at = shown.find(".snap."); at != std::string::npos)
            shown.replace(at, shown.find(".new", at) + 4 - at, ".snap.N.new");
        calls.push_back(shown);
        return shown == failing ? EIO : 0;
    };
    WriteSnapshot(SmallMachine(), snap.string(), options);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "fsync D/made/.snap.N.new/machine.json", "fsync D/made/.snap.N.new/smbios.bin",
                         "fsync D/made/.snap.N.new/cpuid.txt", "fsync D/made/.snap.N.new",
                         "exchange D/made/.snap.N.new", "fsync D/made",
                         "rmdir D/made/.snap.N.new",  // the empty folder the walk made, exchanged out
                         "fsync D", "fsync D/made"}));

    const struct {
        const char* call;
        std::string error;
        const char* computer;  // what the snapshot then holds
    } cases[] = {
        {"fsync D/made/.snap.N.new/cpuid.txt",
         snap.string() + "/cpuid.txt: cannot be written: Input/output error (the snapshot directory is left as it was)", "OLD"},
        {"fsync D/made/.snap.N.new", snap.string() + ": cannot flush the new files: Input/output error (the snapshot "
                                                     "directory is left as it was)", "OLD"},
        {"fsync D/made", snap.string() + ": the new snapshot is in place but cannot be flushed to the disk: Input/output error",
         "NEW"},
    };
    for (const auto& c : cases) {
        Machine old = SmallMachine();
        old.json.computer_name = "OLD";
        failing.clear();
        WriteSnapshot(old, snap.string());
        failing = c.call;
        EXPECT_EQ(ErrorOf([&] { WriteSnapshot(SmallMachine(), snap.string(), options); }), c.error) << c.call;
        EXPECT_EQ(ReadSnapshot(snap.string()).json.computer_name, c.computer) << c.call;
    }
    // Saved file by file, the renames are flushed before the save counts.
    Put(snap / "notes.txt", "mine");
    failing = "fsync D/made/snap";
    EXPECT_EQ(ErrorOf([&] { WriteSnapshot(SmallMachine(), snap.string(), options); }),
              snap.string() + ": the new files are in place but cannot be flushed to the disk: Input/output error");
    fs::remove(snap / "notes.txt");
    // What a failed save made is gone again, and nothing else.
    failing.clear();
    calls.clear();
    WriteSnapshot(SmallMachine(), snap.string(), options);
    EXPECT_EQ(FreshFolders(snap.parent_path()), std::vector<fs::path>{});
}

#endif

}  // namespace
}  // namespace bw::snapshot
