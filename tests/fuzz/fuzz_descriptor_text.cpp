// Arbitrary storage-descriptor buffers through the descriptor decoding, as the driver hands them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/storage_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> d(data, size);
    for (std::size_t field : {bw::platform::kVendorIdOffset, bw::platform::kProductIdOffset,
                              bw::platform::kProductRevisionOffset, bw::platform::kSerialNumberOffset}) {
        const std::uint32_t offset = bw::platform::DescriptorField(d, field);
        auto text = bw::platform::DescriptorText(d, offset, field == bw::platform::kSerialNumberOffset);
        if (text.size() > size) __builtin_trap();
        (void)bw::platform::RawDescriptorText(d, offset);
    }
    // Every offset, not only the ones the header names.
    for (std::uint32_t offset = 0; offset <= size; ++offset) (void)bw::platform::DescriptorText(d, offset, offset & 1);
    return 0;
}
