// Arbitrary IDENTIFY answers (any length) through the record decoding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "probes/disks_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto w = bw::probes::WordsOf(std::span<const std::uint8_t>(data, size));
    auto r = bw::probes::RecordFromIdentify(w, 0);
    // An IDENTIFY word holds two characters: 20 words of model, 10 of serial number and 4 of
    // firmware revision.
    if (r.product_id.size() > 40 || r.serial_number.size() > 20 || r.firmware_rev.size() > 8) __builtin_trap();
    if (r.buffer_size < 0) __builtin_trap();
    // The first two input bytes double as arbitrary arguments, hence the size check.
    if (size >= 2) (void)bw::probes::IdentifyText(w, data[0], data[1]);
    return 0;
}
