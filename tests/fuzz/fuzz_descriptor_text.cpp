// Arbitrary storage-descriptor buffers through the descriptor decoding, as the driver hands them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "probes/disks_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> d(data, size);
    for (std::size_t field : {bw::probes::kVendorIdOffset, bw::probes::kProductIdOffset,
                              bw::probes::kProductRevisionOffset, bw::probes::kSerialNumberOffset}) {
        const std::uint32_t offset = bw::probes::DescriptorField(d, field);
        auto text = bw::probes::DescriptorText(d, offset, field == bw::probes::kSerialNumberOffset);
        if (text.size() > size) __builtin_trap();
        (void)bw::probes::RawDescriptorText(d, offset);
    }
    // Every offset, not only the ones the header names.
    for (std::uint32_t offset = 0; offset <= size; ++offset) (void)bw::probes::DescriptorText(d, offset, offset & 1);
    return 0;
}
