// The operating-system version interfaces and the command interpreter.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
    std::string id, version_id;  // os-release's ID and VERSION_ID; empty where it gives none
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

// What the command capture asks of the system: environment, an exclusive temporary file, the
// interpreter process and the console code page. The capture's order of steps is portable logic
// (RunCommandCapture in platform/command_capture.h); a backend answers these.
struct CommandRun {
    std::string interpreter;   // the ComSpec value
    std::string command;       // "ver"
    std::string output_path;   // the file the output is redirected into
    std::string command_line;  // interpreter " /c " command " > " quoted output_path
};

class CommandHost {
public:
    virtual ~CommandHost() = default;
    virtual std::optional<std::string> Environment(std::string_view name) = 0;
    // Creates the file only when no file of that name exists yet (nobody can take it first).
    virtual bool CreateExclusive(const std::string& path) = 0;
    // Starts the interpreter hidden and waits for it; false when it does not start.
    virtual bool RunAndWait(const CommandRun& run) = 0;
    virtual std::optional<std::string> ReadWhole(const std::string& path) = 0;
    virtual void RemoveFile(const std::string& path) = 0;
    // OEM code page to ANSI code page, same length.
    virtual std::string FromOemCodePage(std::string text) = 0;
    // A fresh number for the file name; any spread is fine.
    virtual std::uint32_t Random() = 0;
};

}  // namespace bw::platform
