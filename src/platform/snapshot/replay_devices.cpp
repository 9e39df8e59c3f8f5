// Stand-in until this topic's replay and recorder are written.
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
std::unique_ptr<platform::MemoryStatusSource> MakeMemoryReplay(const Machine&) { return std::make_unique<platform::NullMemoryStatus>(); }
std::unique_ptr<platform::DisplaySource> MakeDisplayReplay(const Machine&) { return std::make_unique<platform::NullDisplay>(); }
std::unique_ptr<platform::Registry> MakeRegistryReplay(const Machine&) { return std::make_unique<platform::NullRegistry>(); }
std::unique_ptr<platform::RomReader> MakeRomReplay(const Machine&) { return std::make_unique<platform::NullRom>(); }
void RecordDevices(platform::Platform&, Machine&) {}
}  // namespace bw::snapshot
