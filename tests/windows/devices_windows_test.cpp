// The Win32 memory, display, registry and ROM backends on the system the tests run on (Wine).
#include <gtest/gtest.h>

#include "platform/backends.h"
#include "platform/rom.h"
#include "probes/memory_total.h"
#include "platform/registry_values.h"

namespace bw::platform {
namespace {

TEST(WindowsDevices, MemoryComesFromTheExtendedService) {
    auto memory = MakeNativeMemoryStatus();
    const auto status = memory->Query();
    EXPECT_TRUE(status.extended);
    EXPECT_GT(status.total_physical, 16ull << 20);
    EXPECT_GT(probes::TotalPhysicalMemoryMB(*memory), 16u);
}

TEST(WindowsDevices, DisplayDeviceAndModes) {
    auto display = MakeNativeDisplay();
    const auto name = display->AdapterName();
    ASSERT_TRUE(name.has_value());
    EXPECT_FALSE(name->empty());
    EXPECT_EQ(name->find('\0'), std::string::npos);
    const auto modes = display->Modes();
    ASSERT_FALSE(modes.empty());
    for (const auto& m : modes) EXPECT_GT(std::uint64_t{m.width} * m.height, 0u);
}

TEST(WindowsDevices, RegistryOpensReadOnlyInBothViews) {
    auto registry = MakeNativeRegistry();
    EXPECT_NE(registry->OpenLocalMachine("HARDWARE\\DESCRIPTION\\System\\BIOS"), nullptr);
    EXPECT_NE(registry->OpenLocalMachine("\\HARDWARE\\DESCRIPTION\\System"), nullptr);
    auto current = registry->OpenLocalMachine64("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion");
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(platform::RegText(current->Value("ProductName")).has_value());
    EXPECT_TRUE(platform::RegDword(current->Value("InstallDate")).has_value());
    EXPECT_FALSE(current->Value("NoSuchValueAnywhere").has_value());
    EXPECT_EQ(registry->OpenLocalMachine("SOFTWARE\\NoSuchKey\\Anywhere"), nullptr);
}

// On the NT family the ROM addresses are not mapped: the read must report that, not fault.
TEST(WindowsDevices, RomReadOfUnmappedAddressFailsQuietly) {
    auto rom = MakeNativeRom();
    (void)ReadRomText(*rom, 0xFE061);
    EXPECT_FALSE(rom->Read(0x10, 16).has_value());  // the null page is never readable
}

}  // namespace
}  // namespace bw::platform
