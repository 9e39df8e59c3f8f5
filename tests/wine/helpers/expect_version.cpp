// expect_version MAJOR.MINOR — checks the Windows version a prefix reports, to show that a test's
// WINDOWS_VERSION setting reaches the program. Exit code 0 when it matches.
#include "platform/windows/win32.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: expect_version MAJOR.MINOR\n");
        return 2;
    }
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!::GetVersionExA(&v)) {
        std::fprintf(stderr, "GetVersionExA failed\n");
        return 1;
    }
    const std::string got = std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion);
    std::printf("Windows %s build %lu platform %lu\n", got.c_str(), v.dwBuildNumber, v.dwPlatformId);
    if (got != argv[1]) {
        std::fprintf(stderr, "expected Windows %s, got %s\n", argv[1], got.c_str());
        return 1;
    }
    return 0;
}
