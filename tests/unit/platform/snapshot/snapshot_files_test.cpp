// The snapshot directory as hostile or unlucky hands leave it: links, fifos, devices, folders and
// oversized files where the three files go, and saves that fail part way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/snapshot/snapshot_io.h"
#include "unit/support/temp_folder.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "unit/support/as_ordinary_user.h"
#endif

namespace bw::snapshot {
namespace {

namespace fs = std::filesystem;

class SnapshotFiles : public ::testing::Test {
protected:
    void Put(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    static std::string Get(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Every entry of the folder with its bytes (or its kind), to show that a save left it alone.
    std::map<std::string, std::string> Listing() const {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string name = e.path().filename().string();
            if (e.is_symlink()) out[name] = "link to " + fs::read_symlink(e.path()).string();
            else if (e.is_directory()) out[name] = "folder";
            else out[name] = Get(e.path());
        }
        return out;
    }
    std::string ReadError() const {
        try {
            ReadSnapshot(dir_.string());
        } catch (const SnapshotError& e) {
            return e.what();
        }
        return "no error";
    }
    static Machine SmallMachine() {
        Machine m;
        m.json.computer_name = "NEW";
        m.smbios_bin = std::vector<std::uint8_t>{0, 3, 4, 0, 0, 0, 0, 0};
        m.cpuid_txt = "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n";
        return m;
    }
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
    ASSERT_EQ(after.size(), 2u) << "left: " << after.begin()->first;
    EXPECT_EQ(after.at("cpuid.txt"), *m.cpuid_txt);
    EXPECT_EQ(ReadSnapshot(dir_.string()).json.computer_name, "NEW");
}

TEST_F(SnapshotFiles, FailingSaveLeavesTheFolderAsItWas) {
    Put(dir_ / "machine.json", "{\"computer_name\": \"OLD\"}");
    Put(dir_ / "smbios.bin", "old table");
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
    EXPECT_TRUE(SameDirectory(a, a + "/"));
    EXPECT_TRUE(SameDirectory(a, (dir_ / "B" / ".." / "A").string()));
    EXPECT_FALSE(SameDirectory(a, (dir_ / "B").string()));
    EXPECT_FALSE(SameDirectory(a, (dir_ / "new").string()));
#ifndef _WIN32
    fs::create_directory_symlink("A", dir_ / "link");
    EXPECT_TRUE(SameDirectory((dir_ / "link").string(), a));
#endif
}

TEST_F(SnapshotFiles, MessagesSayWhichFileAndWhy) {
    Put(dir_ / "smbios.bin", "abc");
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
    const std::string too_long = (dir_ / std::string(300, 'n')).string();
#ifdef _WIN32
    EXPECT_EQ(save_error(under_file).rfind(under_file + ": cannot create the snapshot directory: ", 0), 0u);
    EXPECT_NE(save_error(too_long).find(": cannot create the snapshot directory: the path is too long ("),
              std::string::npos);
#else
    EXPECT_EQ(save_error(under_file), under_file + ": cannot create the snapshot directory: Not a directory");
    EXPECT_EQ(save_error(too_long), too_long + ": cannot create the snapshot directory: File name too long");
#endif
}

#ifndef _WIN32

TEST_F(SnapshotFiles, OnlyRegularFilesAreRead) {
    const std::string json = (dir_ / "machine.json").string();
    const struct {
        const char* what;
        void (*make)(const std::string&);
        std::string message;
    } cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         ": is a fifo, not a regular file"},
        {"endless device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         ": is a character device, not a regular file"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, ": is a directory, not a file"},
        {"dangling link", [](const std::string& p) { fs::create_symlink("nowhere", p); },
         ": cannot be read: a symbolic link to nothing (No such file or directory)"},
        {"link loop", [](const std::string& p) { fs::create_symlink("machine.json", p); },
         ": cannot be read: Too many levels of symbolic links"},
        {"over the cap", [](const std::string& p) { std::ofstream(p) << ""; fs::resize_file(p, (1u << 20) + 1); },
         ": is 1048577 bytes long, more than the 1048576 it may hold"},
    };
    for (const auto& c : cases) {
        fs::remove_all(json);
        c.make(json);
        EXPECT_EQ(ReadError(), json + c.message) << c.what;
    }
    // A link to a regular file is read as the file.
    fs::remove_all(json);
    Put(dir_ / "real.json", "{\"computer_name\": \"LINKED\"}");
    fs::create_symlink("real.json", json);
    EXPECT_EQ(ReadSnapshot(dir_.string()).json.computer_name, "LINKED");
}

// Each file has a cap of its own: at the cap it is read (and judged by its content), one byte over
// it is refused before anything is read.
TEST_F(SnapshotFiles, EachFileIsReadUpToItsOwnCap) {
    const struct {
        const char* file;
        std::uintmax_t cap;
    } caps[] = {{"machine.json", 1u << 20}, {"cpuid.txt", 8u << 20}, {"smbios.bin", (16u << 20) + 4096}};
    for (const auto& c : caps) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string file = (dir_ / c.file).string();
        std::ofstream(file) << "";
        fs::resize_file(file, c.cap + 1);
        EXPECT_EQ(ReadError(), file + ": is " + std::to_string(c.cap + 1) + " bytes long, more than the " +
                                   std::to_string(c.cap) + " it may hold");
        fs::resize_file(file, c.cap);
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
        dump.resize((8u << 20) + extra, '\n');
        m.cpuid_txt = dump;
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
    fs::permissions(dir_, fs::perms::owner_read);
    const testing::AsOrdinaryUser user;
    if (!user.Acting()) GTEST_SKIP() << "cannot act as an ordinary user here";
    EXPECT_EQ(ReadError(), (dir_ / "machine.json").string() + ": cannot be read: Permission denied");
}

TEST_F(SnapshotFiles, SaveNeverWritesThroughAPlantedLink) {
    Put(dir_ / "victim", "precious");
    fs::create_directories(dir_ / "snap");
    fs::create_symlink("../victim", dir_ / "snap" / "machine.json");
    fs::create_symlink("../victim", dir_ / "snap" / "cpuid.txt");
    WriteSnapshot(SmallMachine(), (dir_ / "snap").string());
    EXPECT_EQ(Get(dir_ / "victim"), "precious");
    EXPECT_FALSE(fs::is_symlink(dir_ / "snap" / "machine.json"));
    EXPECT_EQ(ReadSnapshot((dir_ / "snap").string()).json.computer_name, "NEW");
}

// A disk that fills part way through: the file-size limit stops the larger file's write.
TEST_F(SnapshotFiles, SaveThatRunsOutOfSpaceLeavesTheFolderAsItWas) {
    Put(dir_ / "machine.json", "{\"computer_name\": \"OLD\"}");
    Put(dir_ / "cpuid.txt", "old dump");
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
    EXPECT_EQ(message, (dir_ / "smbios.bin").string() +
                           ": cannot be written: File too large (the snapshot directory is left as it was)");
    EXPECT_EQ(Listing(), before);
}

#endif

}  // namespace
}  // namespace bw::snapshot
