// A platform whose disks, operating system and registry are hand-made; the rest is inert.
#pragma once
#include "../osinfo/fake_os.h"
#include "fake_disks.h"
#include "platform/registry_answers.h"
#include "platform/null_backends.h"

namespace bw::testing {

struct OsDisksPlatform {
    platform::NullSystemInfo system;
    platform::NullDesktop desktop;
    platform::NullSmbiosSource smbios;
    platform::NullCpuAccess cpu;
    platform::NullMemoryStatus memory;
    platform::NullDisplay display;
    FakeRegistry registry;
    platform::NullRom rom;
    FakeDisks disks;
    FakeOs os;
    platform::NullProcessorTopology topology;
    std::unique_ptr<platform::MachineAnswers> answers =
        platform::MakeRegistryAnswers(registry, display, platform::StorageRequests{disks, system, os});
    platform::Platform platform{system, desktop, smbios, cpu, memory, display, registry, rom, disks, os, topology, *answers};
};

}  // namespace bw::testing
