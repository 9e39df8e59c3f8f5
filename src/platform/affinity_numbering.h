// Logical processor indices over the processors the process may run on. The system's own processor
// numbers can have gaps (a processor taken offline, a process started confined to some of them);
// index i is the i-th processor the process was allowed at start, so that every index the count
// admits pins to a processor the process may use.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace bw::platform {

class AffinityNumbering {
public:
    // The system's numbers of the processors the process may run on, in any order.
    explicit AffinityNumbering(std::vector<unsigned> allowed);
    // How many processors the process may run on (0 when none was read).
    unsigned Count() const { return static_cast<unsigned>(allowed_.size()); }
    // The index mask of a set of system numbers: bit i for each allowed processor of the set whose
    // index is below 64; processors the process was not allowed at start have no index.
    std::uint64_t IndexMask(const std::vector<unsigned>& system_numbers) const;
    // The system numbers an index mask stands for, in ascending order; nothing when the mask is
    // empty or names an index the numbering has no processor for.
    std::optional<std::vector<unsigned>> SystemNumbers(std::uint64_t index_mask) const;

private:
    std::vector<unsigned> allowed_;  // ascending
};

}  // namespace bw::platform
