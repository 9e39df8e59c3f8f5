#include "platform/ata_identify.h"

#include "base/ascii.h"
#include "platform/little_endian.h"

namespace bw::platform {

IdentifyWords WordsOf(std::span<const std::uint8_t> identify) {
    IdentifyWords w{};
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = ReadU16(identify, 2 * i);
    return w;
}

std::string IdentifyText(const IdentifyWords& w, unsigned first, unsigned last) {
    std::string t;
    for (unsigned i = first; i <= last && i < w.size(); ++i) {
        t.push_back(static_cast<char>(w[i] >> 8));
        t.push_back(static_cast<char>(w[i] & 0xFF));
    }
    while (t.size() > 1 && base::IsAsciiBlank(static_cast<unsigned char>(t.back()))) t.pop_back();
    if (auto nul = t.find('\0'); nul != std::string::npos) t.resize(nul);
    return t;
}

std::int64_t IdentifyDiskSize(const IdentifyWords& w) {
    std::uint64_t sectors;
    if (w[83] & 0x0400)
        sectors = std::uint64_t{w[100]} | std::uint64_t{w[101]} << 16 | std::uint64_t{w[102]} << 32 |
                  std::uint64_t{w[103]} << 48;
    else
        sectors = std::uint64_t{w[60]} | std::uint64_t{w[61]} << 16;
    return static_cast<std::int64_t>(sectors * 512);  // unsigned: a wild count wraps, never traps
}

IdentifiedDrive DecodeIdentify(const IdentifyWords& w) {
    return {.model = IdentifyText(w, 27, 46),
            .serial = IdentifyText(w, 10, 19),
            .firmware = IdentifyText(w, 23, 26),
            .buffer_bytes = std::int64_t{w[21]} * 512,
            .size_bytes = IdentifyDiskSize(w)};
}

}  // namespace bw::platform
