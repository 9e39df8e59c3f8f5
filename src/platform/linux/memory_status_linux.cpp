// Memory status on Linux: the total the kernel reports.
#include <sys/sysinfo.h>

#include <algorithm>

#include "platform/backends.h"

namespace bw::platform {
namespace {

class LinuxMemoryStatus final : public MemoryStatusSource {
public:
    MemoryStatus Query() override {
        struct sysinfo info {};
        if (sysinfo(&info) != 0) return {};
        return {static_cast<std::uint64_t>(info.totalram) * std::max<std::uint64_t>(1, info.mem_unit), true};
    }
};

}  // namespace

std::unique_ptr<MemoryStatusSource> MakeNativeMemoryStatus() { return std::make_unique<LinuxMemoryStatus>(); }

}  // namespace bw::platform
