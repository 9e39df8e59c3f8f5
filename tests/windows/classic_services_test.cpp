// The paths of systems that lack the newer services, taken on the system the tests run on (Wine)
// by handing the backends look-ups that find nothing: the classic memory status, the basic version
// record and the plain system information. And the "ver" output's code-page conversion under a
// Russian locale (the test bw_unit_tests_wine_russian runs these with OEM 866 and ANSI 1251).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/service_lookups.h"
#include "probes/memory_total.h"

namespace bw::platform::windows {
namespace {

// Finds nothing, and notes what it was asked for.
struct EmptyLookup {
    std::vector<std::string>* asked;
    FARPROC operator()(HMODULE module, const char* name) const {
        EXPECT_NE(module, nullptr) << name;
        asked->emplace_back(name);
        return nullptr;
    }
};

TEST(WindowsClassicServices, MemoryStatusWithoutTheExtendedService) {
    std::vector<std::string> asked;
    auto memory = MakeMemoryStatus(EmptyLookup{&asked}, SystemClassicMemoryCall);
    EXPECT_EQ(asked, std::vector<std::string>{"GlobalMemoryStatusEx"});
    const MemoryStatus status = memory->Query();
    EXPECT_FALSE(status.extended);

    MEMORYSTATUS classic{};
    classic.dwLength = sizeof classic;
    ::GlobalMemoryStatus(&classic);
    EXPECT_EQ(status.total_physical, classic.dwTotalPhys);
    EXPECT_GT(status.total_physical, 16u << 20);
    EXPECT_EQ(probes::TotalPhysicalMemoryMB(*memory), (classic.dwTotalPhys >> 20) + 1);
    // The classic record's total is 32 bits wide: never more than the extended service reports.
    EXPECT_LE(status.total_physical, MakeMemoryStatus(SystemExport, SystemClassicMemoryCall)->Query().total_physical);
}

// The classic record as systems with less memory than its fields can hold fill it, where the total
// and the free memory differ (Wine here caps both at 2 GB - 1, so the live record cannot tell them
// apart): the total is read, from a record of the classic size.
TEST(WindowsClassicServices, MemoryStatusReadsTheTotalOfTheClassicRecord) {
    const struct {
        const char* what;
        DWORD total, available;
        std::uint32_t megabytes;
    } cases[] = {
        {"Windows 98 on 64 MB", 66'519'040, 25'165'824, 64},
        {"NT 4.0 on 512 MB", 536'399'872, 402'653'184, 512},
    };
    for (const auto& c : cases) {
        std::vector<DWORD> lengths;
        std::vector<std::string> asked;
        auto memory = MakeMemoryStatus(EmptyLookup{&asked}, [&](MEMORYSTATUS* st) {
            lengths.push_back(st->dwLength);
            st->dwMemoryLoad = 60;
            st->dwTotalPhys = c.total;
            st->dwAvailPhys = c.available;
            st->dwTotalPageFile = c.total * 2;
            st->dwAvailPageFile = c.available * 2;
            st->dwTotalVirtual = 0x7FFE0000;
            st->dwAvailVirtual = 0x7F000000;
        });
        const MemoryStatus status = memory->Query();
        EXPECT_EQ(lengths, std::vector<DWORD>{32}) << c.what;
        EXPECT_FALSE(status.extended) << c.what;
        EXPECT_EQ(status.total_physical, c.total) << c.what;
        EXPECT_EQ(probes::TotalPhysicalMemoryMB(*memory), c.megabytes) << c.what;
    }
}

// GetVersionExA as a system before NT 4.0 SP6 has it: only the basic record is accepted.
BOOL BasicOnly(std::vector<DWORD>& sizes, OSVERSIONINFOA* record) {
    sizes.push_back(record->dwOSVersionInfoSize);
    if (record->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return ::GetVersionExA(record);
}

TEST(WindowsClassicServices, BasicVersionRecordWhenTheExtendedOneIsRefused) {
    std::vector<DWORD> sizes;
    std::vector<std::string> asked;
    auto os = MakeOsVersion(EmptyLookup{&asked}, [&sizes](OSVERSIONINFOA* r) { return BasicOnly(sizes, r); });
    const auto v = os->Version();
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(sizes, (std::vector<DWORD>{156, 148}));

    OSVERSIONINFOA basic{};
    basic.dwOSVersionInfoSize = sizeof basic;
    ASSERT_TRUE(::GetVersionExA(&basic));
    EXPECT_FALSE(v->extended);
    EXPECT_EQ(v->platform_id, basic.dwPlatformId);
    EXPECT_EQ(v->major, basic.dwMajorVersion);
    EXPECT_EQ(v->minor, basic.dwMinorVersion);
    EXPECT_EQ(v->build, basic.dwBuildNumber);
    EXPECT_EQ(v->service_pack, basic.szCSDVersion);
    EXPECT_FALSE(v->service_pack.empty());  // Wine's default prefix: "Service Pack 1"
    EXPECT_EQ(v->suite_mask, 0);
    EXPECT_EQ(v->product_type, 0);

    // Neither record: no version at all.
    auto none = MakeOsVersion(SystemExport, [](OSVERSIONINFOA*) { return FALSE; });
    EXPECT_FALSE(none->Version().has_value());
}

TEST(WindowsClassicServices, PlainSystemInformationWithoutTheNativeOne) {
    std::vector<std::string> asked;
    auto os = MakeOsVersion(EmptyLookup{&asked}, SystemVersionCall);
    const auto architecture = os->NativeArchitecture();
    EXPECT_EQ(asked, std::vector<std::string>{"GetNativeSystemInfo"});
    SYSTEM_INFO plain{};
    ::GetSystemInfo(&plain);
    ASSERT_TRUE(architecture.has_value());
    EXPECT_EQ(*architecture, plain.wProcessorArchitecture);
    EXPECT_EQ(*architecture, PROCESSOR_ARCHITECTURE_INTEL);  // what a 32-bit process is told
}

TEST(WindowsCodePages, VerOutputFromOem866ToAnsi1251) {
    if (::GetOEMCP() != 866 || ::GetACP() != 1251)
        GTEST_SKIP() << "needs the Russian locale (OEM 866, ANSI 1251); OEM " << ::GetOEMCP() << ", ANSI " << ::GetACP();
    auto host = MakeCommandHost();
    // "Привет, версия ё" in OEM 866, then in Windows-1251.
    const std::string oem = "\x8F\xE0\xA8\xA2\xA5\xE2, \xA2\xA5\xE0\xE1\xA8\xEF \xF1";
    const std::string ansi = "\xCF\xF0\xE8\xE2\xE5\xF2, \xE2\xE5\xF0\xF1\xE8\xFF \xB8";
    EXPECT_EQ(host->FromOemCodePage(oem), ansi);
    EXPECT_EQ(host->FromOemCodePage("\r\nMicrosoft Windows [\x82\xA5\xE0\xE1\xA8\xEF 6.1]\r\n"),
              "\r\nMicrosoft Windows [\xC2\xE5\xF0\xF1\xE8\xFF 6.1]\r\n");
    EXPECT_EQ(host->FromOemCodePage(""), "");
}

}  // namespace
}  // namespace bw::platform::windows
