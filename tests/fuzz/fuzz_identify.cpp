// Arbitrary IDENTIFY answers (any length) through the record decoding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/requested_disks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace platform = bw::platform;
    auto w = platform::WordsOf(std::span<const std::uint8_t>(data, size));
    auto d = platform::DiskFromIdentify(w, 0, platform::TextEncoding::CodePage);
    // However short the input, serial and firmware must be set, since both are dereferenced here.
    if (d.model.bytes.size() > 40 || d.serial->bytes.size() > 20 || d.firmware->bytes.size() > 8) __builtin_trap();
    // The ceiling is a 16-bit count of 512-byte units: 65535 * 512 = 33553920.
    if (d.buffer_bytes > 0xFFFF * 512u) __builtin_trap();
    // The input's first two bytes double as arguments, hence the size check.
    if (size >= 2) (void)platform::IdentifyText(w, data[0], data[1]);
    return 0;
}
