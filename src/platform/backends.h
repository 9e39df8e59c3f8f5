// Factories of every backend object, one per platform question. Each backend folder
// (linux/, windows/, snapshot/) implements the whole list; a file per topic.
#pragma once
#include <memory>

#include "platform/platform.h"

namespace bw::snapshot { struct Machine; }

namespace bw::platform {

struct Backends {
    std::unique_ptr<SystemInfo> system;
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<SmbiosSource> smbios;
    std::unique_ptr<CpuAccess> cpu;
    std::unique_ptr<MemoryStatusSource> memory;
    std::unique_ptr<DisplaySource> display;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<RomReader> rom;
    std::unique_ptr<DiskAccess> disks;
    std::unique_ptr<OsVersionSource> os;
    std::unique_ptr<ProcessorTopologySource> topology;
    // Empty for the Windows way: answered from the registry and display above. Declared last, it
    // goes first.
    std::unique_ptr<MachineAnswers> answers;
};

// Bundles complete backends into a PlatformHolder (the answers the Windows way where none are given).
std::unique_ptr<PlatformHolder> HoldBackends(Backends backends);

// The readings the live machine's backends share; empty where the host's backends share none.
std::shared_ptr<SharedReadings> MakeSharedReadings(const NativeSettings& settings);

// The live machine, per topic (implemented in linux/ or windows/); the settings reach the backends
// that read files or hand up texts.
std::unique_ptr<SystemInfo> MakeNativeSystemInfo(const NativeSettings& settings = {});
std::unique_ptr<Desktop> MakeNativeDesktop();
std::unique_ptr<SmbiosSource> MakeNativeSmbiosSource(const NativeSettings& settings = {});
std::unique_ptr<CpuAccess> MakeNativeCpuAccess();
std::unique_ptr<MemoryStatusSource> MakeNativeMemoryStatus();
std::unique_ptr<DisplaySource> MakeNativeDisplay(const NativeSettings& settings = {});
std::unique_ptr<Registry> MakeNativeRegistry(const NativeSettings& settings = {});
std::unique_ptr<RomReader> MakeNativeRom();
std::unique_ptr<DiskAccess> MakeNativeDisks(const NativeSettings& settings = {});
std::unique_ptr<OsVersionSource> MakeNativeOsVersion(const NativeSettings& settings = {});
std::unique_ptr<ProcessorTopologySource> MakeNativeProcessorTopology(const NativeSettings& settings = {});
// Linux reads its own sources; Windows gives none, as it answers from its registry and display devices.
std::unique_ptr<MachineAnswers> MakeNativeAnswers(const NativeSettings& settings = {});

}  // namespace bw::platform
