// Replay of a recorded machine, per topic.
#pragma once
#include <filesystem>
#include <memory>

#include "platform/backends.h"
#include "platform/snapshot/machine.h"

namespace bw::snapshot {

// Each replay object keeps a reference to the machine, which must outlive it.
std::unique_ptr<platform::SystemInfo> MakeSystemReplay(const Machine& m);
std::unique_ptr<platform::SmbiosSource> MakeSmbiosReplay(const Machine& m);
std::unique_ptr<platform::CpuAccess> MakeCpuReplay(const Machine& m);
// How far the replay of a machine so recorded reads its CPUID dump.
DumpReach ReachOf(const MachineJson& json);
std::unique_ptr<platform::MemoryStatusSource> MakeMemoryReplay(const Machine& m);
std::unique_ptr<platform::DisplaySource> MakeDisplayReplay(const Machine& m);
std::unique_ptr<platform::Registry> MakeRegistryReplay(const Machine& m);
std::unique_ptr<platform::RomReader> MakeRomReplay(const Machine& m);
std::unique_ptr<platform::DiskAccess> MakeDisksReplay(const Machine& m);
std::unique_ptr<platform::OsVersionSource> MakeOsReplay(const Machine& m);
std::unique_ptr<platform::ProcessorTopologySource> MakeProcessorTopologyReplay(const Machine& m);
// What a machine of format version 2 answered; none for version 1, which holds the registry and
// display devices Windows answers from.
std::unique_ptr<platform::MachineAnswers> MakeAnswersReplay(const Machine& m);

}  // namespace bw::snapshot
