// Small kernel files: whole up to the cap whatever their length against a page, nothing past it;
// relative to a folder, no FIFO and no link in a file's place outside sysfs; sysfs read as it is.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/small_file_linux.h"
#include "unit/support/temp_folder.h"

namespace bw::platform::posix {
namespace {

namespace fs = std::filesystem;

TEST(SmallFiles, WholeUpToTheCapAndOnlyRegularFilesInAFolder) {
    const testing::TempFolder folder{"bw-small"};
    const fs::path root = folder.Path();
    const SmallFileFolder files(root.string());
    for (const std::size_t size : {std::size_t{0}, std::size_t{4095}, std::size_t{4096}, std::size_t{8193}, kMaxSmallFile,
                                   kMaxSmallFile + 1}) {
        SCOPED_TRACE(size);
        std::string text(size, 'x');
        if (size > 0) text[size - 1] = 'y';
        std::ofstream(root / "file", std::ios::binary) << text;
        const bool kept = size <= kMaxSmallFile;
        EXPECT_EQ(ReadSmallFile((root / "file").string()), kept ? std::optional(text) : std::nullopt);
        EXPECT_EQ(files.Read("file"), kept ? std::optional(text) : std::nullopt);
    }
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0);  // would hold a reader
    EXPECT_FALSE(files.Read("fifo"));
    EXPECT_FALSE(ReadSmallFile((root / "fifo").string()));
    std::ofstream(root / "target") << "3000000\n";
    // One read's worth: the file's bytes, no more, however much room was offered.
    EXPECT_EQ(ReadFileStart((root / "target").string(), 4096), "3000000\n");
    EXPECT_EQ(ReadFileStart((root / "target").string(), 3), "300");
    fs::create_symlink(root / "target", root / "link");
    EXPECT_FALSE(files.Read("link"));
    EXPECT_FALSE(files.Read("missing"));
    EXPECT_FALSE(SmallFileFolder((root / "missing").string()).Read("file"));

    const std::string cpuinfo = ReadFileStart("/proc/cpuinfo", 4096).value_or("");
    EXPECT_TRUE(cpuinfo.starts_with("processor")) << cpuinfo.substr(0, 40);
    EXPECT_LE(cpuinfo.size(), 4096U);
    EXPECT_FALSE(ReadFileStart((root / "fifo").string(), 4096));
}

TEST(SmallFiles, TheKernelsProcessorFolder) {
    const SmallFileFolder cpu("/sys/devices/system/cpu");
    const auto online = cpu.Read("online");
    ASSERT_TRUE(online) << "no processor folder here";
    EXPECT_EQ(online, ReadSmallFile("/sys/devices/system/cpu/online"));
    EXPECT_TRUE(cpu.Read("cpu0/topology/core_id") || !fs::exists("/sys/devices/system/cpu/cpu0/topology/core_id"));
}

}  // namespace
}  // namespace bw::platform::posix
