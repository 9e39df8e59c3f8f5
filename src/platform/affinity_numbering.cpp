/*
 * Maps the system's processor numbers, which may have gaps, to dense indices that fit a 64-bit
 * mask, and back. The list fixed in the constructor is the shared basis of both directions.
 */
#include "platform/affinity_numbering.h"

#include <algorithm>

namespace bw::platform {

AffinityNumbering::AffinityNumbering(std::vector<unsigned> allowed) : allowed_(std::move(allowed)) {
    // Both unique and the binary search in IndexMask rely on this order. {5, 2, 2} becomes {2, 5},
    // so system number 5 has index 1.
    std::sort(allowed_.begin(), allowed_.end());
    allowed_.erase(std::unique(allowed_.begin(), allowed_.end()), allowed_.end());
}

std::uint64_t AffinityNumbering::IndexMask(const std::vector<unsigned>& system_numbers) const {
    std::uint64_t mask = 0;
    for (const unsigned number : system_numbers) {
        const auto at = std::lower_bound(allowed_.begin(), allowed_.end(), number);
        if (at == allowed_.end() || *at != number) continue;
        const auto index = static_cast<std::size_t>(at - allowed_.begin());
        // Shifting a 64-bit value by 64 or more is undefined, so higher indices are left out.
        if (index < 64) mask |= std::uint64_t{1} << index;
    }
    return mask;
}

std::optional<std::vector<unsigned>> AffinityNumbering::SystemNumbers(std::uint64_t index_mask) const {
    if (index_mask == 0) return std::nullopt;
    std::vector<unsigned> numbers;
    for (unsigned i = 0; i < 64; ++i) {
        if (((index_mask >> i) & 1U) == 0) continue;
        // One index without a processor rejects the whole mask; no partial list is returned.
        if (i >= allowed_.size()) return std::nullopt;
        numbers.push_back(allowed_[i]);
    }
    return numbers;
}

}  // namespace bw::platform
