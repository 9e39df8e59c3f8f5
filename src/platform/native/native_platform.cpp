#include "platform/backends.h"

namespace bw::platform {

std::unique_ptr<PlatformHolder> MakeNativePlatform() {
    Backends b;
    b.system = MakeNativeSystemInfo();
    b.desktop = MakeNativeDesktop();
    b.smbios = MakeNativeSmbiosSource();
    b.cpu = MakeNativeCpuAccess();
    b.memory = MakeNativeMemoryStatus();
    b.display = MakeNativeDisplay();
    b.registry = MakeNativeRegistry();
    b.rom = MakeNativeRom();
    b.disks = MakeNativeDisks();
    b.os = MakeNativeOsVersion();
    return HoldBackends(std::move(b));
}

}  // namespace bw::platform
