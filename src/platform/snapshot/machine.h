// A recorded machine: every answer the platform layer can give, as read from or written to a
// snapshot directory (smbios.bin, cpuid.txt, machine.json). Absent means the probe fails or finds nothing.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/answers.h"
#include "platform/cpu_access.h"
#include "platform/display.h"
#include "platform/os_version.h"
#include "platform/processor_topology.h"
#include "platform/registry.h"
#include "platform/snapshot/cpuid_dump.h"
#include "platform/system.h"

namespace bw::snapshot {

struct StorageDescriptorTexts {
    bool removable = false;
    std::optional<std::string> vendor, product, revision, serial;  // empty = offset 0
};

struct DiskRecord {
    unsigned drive = 0;
    std::optional<StorageDescriptorTexts> descriptor;  // empty = the storage query failed
    std::optional<std::int64_t> size;                  // empty = the geometry query failed
    std::optional<std::vector<std::uint8_t>> identify; // 512 bytes; empty = no IDENTIFY answer
};

struct OsRecord {
    // Windows side; empty version = the version query failed.
    std::optional<platform::VersionRecord> version;
    std::optional<std::uint16_t> architecture;
    std::map<int, int> metrics;
    std::optional<std::string> ver_output;
    bool comspec = true;
    bool wine = false;
    // Linux side.
    std::optional<platform::LinuxRelease> linux_release;
};

struct ProcessorsRecord {
    unsigned count = 1;
    double clock_mhz = 0;
};

struct MemoryRecord {
    std::uint64_t total_physical = 0;
    bool extended = false;
};

struct DisplayRecord {
    std::optional<std::string> adapter;  // empty = no display device 0
    std::vector<platform::DisplayMode> modes;
};

// What a machine that answers in its own terms (Linux) answered: recorded from format version 2 on.
struct AnswersRecord {
    platform::FirmwareIdentity firmware;
    std::optional<std::uint64_t> install_time;
    std::optional<platform::VideoAdapter> video;
    std::vector<platform::DiskAnswer> disks;
};

// machine.json, after validation.
struct MachineJson {
    // 1: the machine as Windows answers (a Linux machine dressed so), its texts single-byte;
    // 2: a machine that answers in its own terms, its texts UTF-8, with `answers`.
    int version = 1;
    std::optional<AnswersRecord> answers;  // present exactly in version 2
    std::optional<std::string> computer_name;
    std::optional<std::uint32_t> user_lcid;
    std::optional<platform::LocaleFormat> locale;
    std::optional<OsRecord> os;
    // key path below HKLM -> value name -> value
    std::map<std::string, std::map<std::string, platform::RegValue>> registry;
    std::optional<DisplayRecord> display;
    std::optional<MemoryRecord> memory;
    std::optional<ProcessorsRecord> processors;
    std::optional<platform::ProcessorTopology> processor_topology;  // what the kernel states (Linux)
    std::optional<std::vector<DiskRecord>> disks;
    std::map<std::uint32_t, std::vector<std::uint8_t>> rom;  // linear address -> bytes from there
};

struct Machine {
    MachineJson json;
    std::optional<std::vector<std::uint8_t>> smbios_bin;  // the file's bytes as stored
    std::optional<std::string> cpuid_txt;                 // the dump's text as stored
    // The dump as the replay reads it, parsed once by the snapshot reader as far as the replay can
    // reach; absent, the replay parses cpuid_txt itself.
    std::optional<CpuidDump> cpuid;
};

}  // namespace bw::snapshot
