// The PCI id database mapped where no one but root can shorten it, copied where someone could, and
// never read from what is no regular file or past its cap.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/linux/mapped_file_linux.h"
#include "unit/support/temp_folder.h"

namespace bw::platform::posix {
namespace {

namespace fs = std::filesystem;

TEST(MappedText, TheSameTextMappedOrCopiedAndNothingFromAnythingElse) {
    const testing::TempFolder folder{"bw-mapped"};
    const fs::path file = folder.Path() / "pci.ids";
    const std::string text = "8086  Intel Corporation\n\t46a6  Alder Lake-P GT2\n";
    std::ofstream(file, std::ios::binary) << text;
    ::chmod(file.c_str(), 0644);

    const auto held = MappedText(file, 1 << 20);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->text, text);
    const auto capped = MappedText(file, text.size() - 1);
    EXPECT_FALSE(capped);
    const auto at_cap = MappedText(file, text.size());  // the cap itself is no excess
    ASSERT_TRUE(at_cap);
    EXPECT_EQ(at_cap->text, text);

    ::chmod(file.c_str(), 0666);  // writable by others: copied, still the same text
    const auto copied = MappedText(file, 1 << 20);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->text, text);

    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(MappedText(fifo, 1 << 20));
    EXPECT_FALSE(MappedText(folder.Path() / "missing", 1 << 20));
    std::ofstream(folder.Path() / "empty");
    const auto empty = MappedText(folder.Path() / "empty", 1 << 20);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->text, "");
}

}  // namespace
}  // namespace bw::platform::posix
