// The Windows 9x system ROM, read at its linear address.
#include "platform/backends.h"

#include "platform/windows/win32.h"

#include <cstring>
#include <string>

namespace bw::platform {
namespace {

// On the Windows 9x family the system ROM is visible to every process at its linear address.
// ReadProcessMemory on the own process reports an unreadable range as a failure instead of faulting,
// so the same call is also safe on the NT family, where these addresses are not mapped.
class WindowsRom final : public RomReader {
public:
    std::optional<std::vector<std::uint8_t>> Read(std::uint32_t address, std::size_t length) override {
        std::vector<std::uint8_t> bytes(length);
        SIZE_T got = 0;
        if (!ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(static_cast<std::uintptr_t>(address)),
                               bytes.data(), length, &got) ||
            got != length)
            return std::nullopt;
        return bytes;
    }
};

}  // namespace

std::unique_ptr<RomReader> MakeNativeRom() { return std::make_unique<WindowsRom>(); }

}  // namespace bw::platform
