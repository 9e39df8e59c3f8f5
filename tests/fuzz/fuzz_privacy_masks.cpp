// Arbitrary bytes through the privacy filter's masks, as an SMBIOS block, a storage descriptor and
// an IDENTIFY answer: no read outside the input, a block whose header names its own table, and
// masking what is masked already changes nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "privacy/serial_masks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);

    const std::vector<std::uint8_t> block = bw::privacy::MaskSmbiosBlock(input);
    if (block.size() >= 8) {
        const std::uint32_t length = std::uint32_t{block[4]} | std::uint32_t{block[5]} << 8 |
                                     std::uint32_t{block[6]} << 16 | std::uint32_t{block[7]} << 24;
        if (length != block.size() - 8) __builtin_trap();
        if (bw::privacy::MaskSmbiosBlock(block) != block) __builtin_trap();
    }

    const std::vector<std::uint8_t> descriptor = bw::privacy::MaskStorageDescriptor(input);
    if (bw::privacy::MaskStorageDescriptor(descriptor) != descriptor) __builtin_trap();

    const std::vector<std::uint8_t> identify = bw::privacy::MaskIdentify(input);
    if (identify.size() != size || bw::privacy::MaskIdentify(identify) != identify) __builtin_trap();
    return 0;
}
