// Arbitrary os-release files through the PRETTY_NAME reading: it must end, never read past the
// text, and give at most the bytes the file holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/os_release.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (bw::platform::PrettyNameFromOsRelease(text).size() > size) __builtin_trap();
    return 0;
}
