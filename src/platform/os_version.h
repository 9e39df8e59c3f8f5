// The operating-system version interfaces and the command interpreter.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace bw::platform {

struct VersionRecord {
    std::uint32_t platform_id = 0;
    bool extended = false;  // the extended record was answered
    std::uint32_t major = 0, minor = 0, build = 0;
    std::string service_pack;
    std::uint16_t suite_mask = 0;
    std::uint8_t product_type = 0;
};

struct LinuxRelease {
    std::string pretty_name, machine, kernel;
};

class OsVersionSource {
public:
    virtual ~OsVersionSource() = default;
    // Empty when neither version query succeeds.
    virtual std::optional<VersionRecord> Version() = 0;
    // Native processor architecture code (0 x86, 6 IA64, 9 x64, ...); empty when not available.
    virtual std::optional<std::uint16_t> NativeArchitecture() = 0;
    virtual int SystemMetric(int index) = 0;
    // Output of the command interpreter's "ver", converted to the ANSI code page; empty when it cannot run.
    virtual std::optional<std::string> CaptureVer() = 0;
    virtual bool IsWine() = 0;
    // Set on Linux hosts; the report then takes the Linux operating-system line.
    virtual std::optional<LinuxRelease> Linux() = 0;
};

}  // namespace bw::platform
