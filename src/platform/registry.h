// Read-only registry values under HKEY_LOCAL_MACHINE.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw::platform {

enum class RegType : std::uint32_t { Sz = 1, ExpandSz = 2, Binary = 3, Dword = 4, MultiSz = 7, Other = 0xFFFF };

struct RegValue {
    RegType type = RegType::Other;
    std::vector<std::uint8_t> data;  // raw bytes as the registry holds them (texts without conversion)
};

class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    virtual std::optional<RegValue> Value(std::string_view name) = 0;
};

// Keys are only ever opened for reading: a standard user must get the same answers as an administrator.
class Registry {
public:
    virtual ~Registry() = default;
    // path below HKLM, e.g. "HARDWARE\\DESCRIPTION\\System\\BIOS" (a leading backslash is allowed);
    // nullptr when it cannot be opened.
    virtual std::unique_ptr<RegistryKey> OpenLocalMachine(std::string_view path) = 0;
    // The same through the 64-bit registry view (KEY_WOW64_64KEY), for the keys a 32-bit program
    // would otherwise see redirected. Sources without views answer as OpenLocalMachine.
    virtual std::unique_ptr<RegistryKey> OpenLocalMachine64(std::string_view path) { return OpenLocalMachine(path); }
};

}  // namespace bw::platform
