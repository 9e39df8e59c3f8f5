// The Win32 disk, version, "ver" capture and Wine-check backends on the system the tests run on (Wine).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/backends.h"
#include "platform/requested_disks.h"
#include "platform/windows/win32.h"

namespace bw::platform {
namespace {

// Collects the paths in `dir` whose file names are exactly eight lowercase letters, so "abcdefgh"
// counts and "abcdefg.tmp" does not. A folder that cannot be opened gives an empty set, because
// the error goes to `ec` instead of being thrown.
std::set<std::filesystem::path> EightLetterFiles(const std::filesystem::path& dir) {
    std::set<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string n = e.path().filename().string();
        if (n.size() == 8 && n.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) out.insert(e.path());
    }
    return out;
}

std::filesystem::path TempDir() {
    char buf[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("Temp", buf, sizeof buf);
    // On success n is the length without the closing zero; for a value too long it is the size
    // needed, which is at least the buffer's. Both that case and an unset variable (0) fall back
    // to the current folder.
    return n > 0 && n < sizeof buf ? std::filesystem::path(std::string(buf, n)) : std::filesystem::current_path();
}

TEST(WindowsOsVersion, RecordArchitectureAndWine) {
    auto os = MakeNativeOsVersion();
    auto v = os->Version();
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->platform_id, 2u);
    EXPECT_TRUE(v->extended);
    EXPECT_GE(v->major, 5u);
    ASSERT_TRUE(os->NativeArchitecture().has_value());
    EXPECT_TRUE(*os->NativeArchitecture() == 0 || *os->NativeArchitecture() == 9);
    EXPECT_TRUE(os->IsWine());  // these tests run under Wine
    EXPECT_FALSE(os->Linux().has_value());
}

TEST(WindowsOsVersion, VerCaptureLeavesNoFileBehind) {
    auto os = MakeNativeOsVersion();
    const auto dir = TempDir();
    // Comparing whole sets lets files left from earlier runs stand; only a change during the
    // capture fails the test.
    const auto before = EightLetterFiles(dir);
    auto ver = os->CaptureVer();
    ASSERT_TRUE(ver.has_value());
    EXPECT_NE(ver->find("Microsoft Windows"), std::string::npos) << *ver;
    // Must stop the test here: for a shorter text size() - 2 would wrap round and substr would
    // throw.
    ASSERT_GE(ver->size(), 2u);
    EXPECT_EQ(ver->substr(ver->size() - 2), "\r\n");
    EXPECT_EQ(EightLetterFiles(dir), before);
}

TEST(WindowsOsVersion, NoComSpecRunsNothing) {
    char saved[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ComSpec", saved, sizeof saved);
    ASSERT_GT(n, 0u);
    SetEnvironmentVariableA("ComSpec", nullptr);
    auto ver = MakeNativeOsVersion()->CaptureVer();
    // The environment belongs to the whole process, so the variable is put back before the result
    // is judged.
    SetEnvironmentVariableA("ComSpec", saved);
    EXPECT_FALSE(ver.has_value());
}

TEST(WindowsDisks, DriveZeroAnswersTheStorageRequests) {
    auto disks = MakeNativeDisks();
    auto drive = disks->Open(0);
    ASSERT_NE(drive, nullptr);  // Wine opens PhysicalDrive0
    auto descriptor = drive->StorageDescriptor();
    // A drive without a descriptor passes; only the length of one that is given is bounded.
    if (descriptor) {
        EXPECT_LE(descriptor->size(), 10000u);
    }
    // The geometry reply, read at its offset: Wine sizes drive 0 from the file system under it.
    const auto size = drive->Size();
    ASSERT_TRUE(size.has_value());
    EXPECT_GT(*size, 0);
    EXPECT_EQ(disks->Open(99), nullptr);
    for (const DiskAnswer& d : RequestedDisks(*disks, TextEncoding::CodePage, true)) {
        EXPECT_LT(d.drive, kMaxDrives);
        EXPECT_EQ(d.device, WindowsDrivePath(d.drive));
    }
}

}  // namespace
}  // namespace bw::platform
