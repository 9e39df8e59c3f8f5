// The processors as the kernel states them, from /sys/devices/system/cpu.
#include "platform/backends.h"
#include "platform/linux/small_file_linux.h"

namespace bw::platform {
namespace {

constexpr const char* kCpuFolder = "sys/devices/system/cpu/";

class LinuxProcessorTopology final : public ProcessorTopologySource {
public:
    explicit LinuxProcessorTopology(const NativeSettings& settings)
        : folder_(settings.root + (settings.root.empty() || settings.root.back() == '/' ? "" : "/") + kCpuFolder) {}

    // Read when asked, and once: a report asks only where the table has no processor structure.
    std::optional<ProcessorTopology> Topology() override {
        if (!read_) {
            const posix::SmallFileFolder folder(folder_);
            topology_ = TopologyFromKernelFiles([&folder](std::string_view relative) { return folder.Read(relative); });
            read_ = true;
        }
        return topology_;
    }

private:
    const std::string folder_;
    bool read_ = false;
    std::optional<ProcessorTopology> topology_;
};

}  // namespace

std::unique_ptr<ProcessorTopologySource> MakeNativeProcessorTopology(const NativeSettings& settings) {
    return std::make_unique<LinuxProcessorTopology>(settings);
}

}  // namespace bw::platform
