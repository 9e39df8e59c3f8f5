// Inert answers: every probe fails or finds nothing. Used where a platform has no such source
// (the console tools' desktop, Linux's ROM) and as a base for tests.
#pragma once
#include "platform/platform.h"

namespace bw::platform {

// Empty names with a fixed locale, so that the language choice still has a valid identifier to
// work from.
class NullSystemInfo : public SystemInfo {
public:
    std::string ComputerName() override { return {}; }
    // The Windows locale identifier for English (United States).
    std::uint32_t UserDefaultLcid() override { return 0x409; }
    LocaleFormat UserLocaleFormat() override { return {}; }
};

// No window is found and no message is shown. The clipboard session is null, so callers must test
// it before use.
class NullDesktop : public Desktop {
public:
    bool CreateInstanceMarker(std::string_view) override { return false; }
    WindowId FindTopLevelByTitle(std::string_view) override { return 0; }
    WindowId FindTopLevelByClass(std::string_view) override { return 0; }
    void BringToFront(WindowId) override {}
    void Post(WindowId, std::uint32_t) override {}
    std::unique_ptr<ClipboardSession> OpenClipboard() override { return nullptr; }
    void ShowMessage(std::string_view, std::string_view, std::uint32_t, std::uint16_t) override {}
    // The one positive answer here: an inert desktop must not make the program look altered.
    bool OwnImageIntact() override { return true; }
};

class NullSmbiosSource : public SmbiosSource {
public:
    std::optional<std::vector<std::uint8_t>> RawTable() override { return std::nullopt; }
};

// The default record: zero bytes of memory and no 64-bit service.
class NullMemoryStatus : public MemoryStatusSource {
public:
    MemoryStatus Query() override { return {}; }
};

// No adapter name and an empty mode list, which a caller can walk without a test.
class NullDisplay : public DisplaySource {
public:
    std::optional<std::string> AdapterName() override { return std::nullopt; }
    std::vector<DisplayMode> Modes() override { return {}; }
};

// Each key fails to open, the same null that the Linux registry gives for a key it does not know.
class NullRegistry : public Registry {
public:
    std::unique_ptr<RegistryKey> OpenLocalMachine(std::string_view) override { return nullptr; }
};

class NullRom : public RomReader {
public:
    std::optional<std::vector<std::uint8_t>> Read(std::uint32_t, std::size_t) override { return std::nullopt; }
};

class NullDisks : public DiskAccess {
public:
    std::unique_ptr<PhysicalDrive> Open(unsigned) override { return nullptr; }
    std::optional<std::vector<std::uint8_t>> Identify(unsigned) override { return std::nullopt; }
};

// The queries that can be absent answer empty; the metric is 0 and Wine is denied.
class NullOsVersion : public OsVersionSource {
public:
    std::optional<VersionRecord> Version() override { return std::nullopt; }
    std::optional<std::uint16_t> NativeArchitecture() override { return std::nullopt; }
    int SystemMetric(int) override { return 0; }
    std::optional<std::string> CaptureVer() override { return std::nullopt; }
    bool IsWine() override { return false; }
    // Left empty so that the report does not take the Linux operating-system line.
    std::optional<LinuxRelease> Linux() override { return std::nullopt; }
};

class NullProcessorTopology : public ProcessorTopologySource {
public:
    std::optional<ProcessorTopology> Topology() override { return std::nullopt; }
};

}  // namespace bw::platform

namespace bw::platform {

// Answers CPUID with zeros on one processor; real backends replace it.
class NullCpuAccess : public CpuAccess {
public:
    // Zeros in leaf 0 also mean that no higher basic leaf is offered.
    CpuidRegisters Cpuid(std::uint32_t, std::uint32_t) override { return {}; }
    // One rather than zero, so that a loop over processors still runs once.
    unsigned ProcessorCount() override { return 1; }
    // Agrees with the two answers below: the affinity can be neither read nor set.
    std::optional<std::uint64_t> Affinity() override { return std::nullopt; }
    bool CanSetAffinity() override { return false; }
    bool SetAffinity(std::uint64_t) override { return false; }
    void YieldSlice() override {}
    std::uint64_t TimeStampCounter() override { return 0; }
    // The counter stands still, so a wait on it would not end; only TickCount moves.
    std::uint64_t PerformanceCounter() override { return 0; }
    // Not zero, because a frequency serves as a divisor: 0 ticks over 1 gives 0 seconds.
    std::uint64_t PerformanceFrequency() override { return 1; }
    // The clock moves, so that a speed measurement over this source ends (and reads 0 MHz).
    std::uint32_t TickCount() override { return ++ticks_; }
    // Runs the work on the calling thread and returns when it is done, with no change of priority.
    // It must be called even here, or the caller's results would stay unset.
    void RunTimeCritical(const std::function<void()>& work) override { work(); }

private:
    // Raised before it is returned, so the first call gives 1; as an unsigned value it wraps to 0
    // after 0xFFFFFFFF.
    std::uint32_t ticks_ = 0;
};

}  // namespace bw::platform

#include "platform/backends.h"

namespace bw::platform {

// Every topic inert; callers replace the ones they exercise.
inline Backends InertBackends() {
    // Fills each topic that MakeNativePlatform fills, so a caller may replace some and leave the
    // rest. A new topic needs its line here too, or its pointer stays null.
    Backends b;
    b.system = std::make_unique<NullSystemInfo>();
    b.desktop = std::make_unique<NullDesktop>();
    b.smbios = std::make_unique<NullSmbiosSource>();
    b.cpu = std::make_unique<NullCpuAccess>();
    b.memory = std::make_unique<NullMemoryStatus>();
    b.display = std::make_unique<NullDisplay>();
    b.registry = std::make_unique<NullRegistry>();
    b.rom = std::make_unique<NullRom>();
    b.disks = std::make_unique<NullDisks>();
    b.os = std::make_unique<NullOsVersion>();
    b.topology = std::make_unique<NullProcessorTopology>();
    return b;
}

}  // namespace bw::platform
