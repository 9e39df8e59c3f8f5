// The nine vendors a processor can name in leaf 0, indexed by vendor code 1 to 9.
#include <array>

#include "cpu/vendor.h"

namespace bw::cpu {
namespace {

// A row's position is its meaning: row i belongs to code i + 1, so the rows must keep the order of
// VendorCode. "AuthenticAMD" at index 2 is vcAmd, 3.
constexpr std::array<TCpuVendorInfo, 9> kVendors{{
    {"BadCpuVendor", "Unknown ", "Unknown Vendor", 0, 0},
    {"GenuineIntel", "Intel ", "Intel Corporation", 1, 0},
    {"AuthenticAMD", "AMD ", "Advanced Micro Devices", 2, 1},
    {"CyrixInstead", "Cyrix ", "Via Technologies Inc", 3, 2},
    {"CentaurHauls", "Via ", "Via Technologies Inc", 0, 1},
    {"NexGenDriven", "NexGen ", "NexGen Inc", 0, 0},
    {"UMC UMC UMC ", "UMC ", "United Microelectronics Corp", 0, 0},
    {"RiseRiseRise", "Rise ", "Rise Technology", 0, 0},
    {"GenuineTMx86", "Transmeta ", "Transmeta", 2, 1},
}};

}  // namespace

const TCpuVendorInfo& VendorInfo(std::uint8_t code) {
    // Code 0 has to be caught before the subtraction, which would wrap to a huge index.
    if (code < 1 || code > kVendors.size()) return kVendors[0];
    return kVendors[code - 1U];
}

std::uint8_t VendorCodeOf(std::string_view id) {
    for (std::size_t i = 0; i < kVendors.size(); ++i)
        if (kVendors[i].VendorId == id) return static_cast<std::uint8_t>(i + 1);
    // The same code as a match on the first row, so callers cannot tell "BadCpuVendor" from an
    // unlisted text.
    return vcUnknown;
}

}  // namespace bw::cpu
