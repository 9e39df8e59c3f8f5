// Replay of a recorded machine, per topic, and the recorder that makes one from a live platform.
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
std::unique_ptr<platform::MemoryStatusSource> MakeMemoryReplay(const Machine& m);
std::unique_ptr<platform::DisplaySource> MakeDisplayReplay(const Machine& m);
std::unique_ptr<platform::Registry> MakeRegistryReplay(const Machine& m);
std::unique_ptr<platform::RomReader> MakeRomReplay(const Machine& m);
std::unique_ptr<platform::DiskAccess> MakeDisksReplay(const Machine& m);
std::unique_ptr<platform::OsVersionSource> MakeOsReplay(const Machine& m);

// Recording: each topic asks the live platform everything its part of the snapshot holds.
void RecordSystem(platform::Platform& live, Machine& out);
void RecordSmbios(platform::Platform& live, Machine& out);
void RecordCpu(platform::Platform& live, Machine& out);
void RecordDevices(platform::Platform& live, Machine& out);  // memory, display, registry, ROM
void RecordOsAndDisks(platform::Platform& live, Machine& out);

}  // namespace bw::snapshot
