// The usual clock positions within a hundred and the AMD model ratings sold at each speed.
#include <array>

#include "cpu/speed.h"

namespace bw::cpu {
namespace {

constexpr std::array<std::uint32_t, 12> kSnap{0, 17, 20, 33, 50, 60, 66, 67, 80, 83, 90, 100};

// Level-2 cache of 256 KiB.
constexpr std::array<TMappingInfo, 18> kRating256{{
    {950, "1100+"},  {1000, "1200+"}, {1100, "1300+"}, {1200, "1400+"}, {1300, "1500+"}, {1333, "1500+"},
    {1400, "1600+"}, {1467, "1700+"}, {1500, "1800+"}, {1533, "1800+"}, {1600, "1900+"}, {1667, "2000+"},
    {1733, "2100+"}, {1800, "2200+"}, {2000, "2400+"}, {2083, "2600+"}, {2167, "2700+"}, {2250, "2800+"},
}};

// Level-2 cache of 512 KiB.
constexpr std::array<TMappingInfo, 16> kRating512{{
    {1300, "1700+"}, {1400, "1800+"}, {1467, "1900+"}, {1533, "2000+"}, {1600, "2100+"}, {1667, "2200+"},
    {1800, "2400+"}, {1833, "2500+"}, {1867, "2500+"}, {1917, "2600+"}, {2000, "2600+"}, {2083, "2800+"},
    {2100, "3000+"}, {2133, "2800+"}, {2167, "3000+"}, {2200, "3200+"},
}};

}  // namespace

std::span<const std::uint32_t> SnapTable() { return kSnap; }
std::span<const TMappingInfo> RatingTable256() { return kRating256; }
std::span<const TMappingInfo> RatingTable512() { return kRating512; }

}  // namespace bw::cpu
