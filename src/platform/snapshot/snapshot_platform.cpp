// A whole platform made of the per-topic replays.
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot {

// Fills one set of backends, nearly all built from the same recorded machine, and hands the set to
// a holder that the caller then owns.
std::unique_ptr<platform::PlatformHolder> MakeSnapshotPlatform(const Machine& machine) {
    platform::Backends b;
    b.system = MakeSystemReplay(machine);
    // The one backend that takes nothing from `machine`, so its answers cannot vary with the
    // snapshot.
    b.desktop = std::make_unique<platform::NullDesktop>();
    b.smbios = MakeSmbiosReplay(machine);
    b.cpu = MakeCpuReplay(machine);
    b.memory = MakeMemoryReplay(machine);
    b.display = MakeDisplayReplay(machine);
    b.registry = MakeRegistryReplay(machine);
    b.rom = MakeRomReplay(machine);
    b.disks = MakeDisksReplay(machine);
    b.os = MakeOsReplay(machine);
    b.topology = MakeProcessorTopologyReplay(machine);
    b.answers = MakeAnswersReplay(machine);
    // Moves the set out, so a backend assigned to `b` after this would not reach the holder.
    return platform::HoldBackends(std::move(b));
}

}  // namespace bw::snapshot
