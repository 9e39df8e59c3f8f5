// Arbitrary bytes as the program's own image, through the PE header checksum: the headers are read
// only where they lie inside the bytes, and a checksum stamped into the field is then accepted.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/pe_checksum.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bw::platform;
    const std::span<const std::uint8_t> image(data, size);
    const auto field = PeChecksumOffset(image);
    const auto computed = ComputePeChecksum(image);
    const auto stored = StoredPeChecksum(image);
    if (field.has_value() != computed.has_value() || field.has_value() != stored.has_value()) __builtin_trap();
    if (!field) {
        if (PeChecksumMatches(image)) __builtin_trap();
        return 0;
    }
    if (*field + 4 > size) __builtin_trap();
    // The field does not count towards the sum: stamping the computed value makes the image match
    // (unless the value is 0, which means "no checksum"). The sum is taken in 16-bit words, so this
    // holds where the field is word-aligned, as in every image a loader accepts.
    if (*field % 2 != 0) return 0;
    std::vector<std::uint8_t> stamped(image.begin(), image.end());
    for (int i = 0; i < 4; ++i) stamped[*field + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(*computed >> (8 * i));
    if (ComputePeChecksum(stamped) != computed || PeChecksumMatches(stamped) != (*computed != 0)) __builtin_trap();
    return 0;
}
