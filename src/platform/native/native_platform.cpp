#include "platform/backends.h"

namespace bw::platform {

std::unique_ptr<PlatformHolder> MakeNativePlatform(const NativeSettings& given) {
    NativeSettings settings = given;
    if (!settings.shared) settings.shared = MakeSharedReadings(settings);
    Backends b;
    b.system = MakeNativeSystemInfo(settings);
    b.desktop = MakeNativeDesktop();
    b.smbios = MakeNativeSmbiosSource(settings);
    b.cpu = MakeNativeCpuAccess();
    b.memory = MakeNativeMemoryStatus();
    b.display = MakeNativeDisplay(settings);
    b.registry = MakeNativeRegistry(settings);
    b.rom = MakeNativeRom();
    b.disks = MakeNativeDisks(settings);
    b.os = MakeNativeOsVersion(settings);
    b.topology = MakeNativeProcessorTopology(settings);
    b.answers = MakeNativeAnswers(settings);
    return HoldBackends(std::move(b));
}

}  // namespace bw::platform
