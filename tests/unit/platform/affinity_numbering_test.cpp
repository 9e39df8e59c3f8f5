#include "platform/affinity_numbering.h"

#include <gtest/gtest.h>

namespace bw::platform {
namespace {

using Numbers = std::vector<unsigned>;

// The processors a process may use at start, as the system numbers them, and what index masks
// then stand for.
struct NumberingCase {
    const char* name;
    Numbers allowed;
    unsigned count;
    std::uint64_t index_mask;
    std::optional<Numbers> system_numbers;
};

TEST(AffinityNumbering, IndicesCountOnlyTheAllowedProcessors) {
    const NumberingCase cases[] = {
        {"every processor", {0, 1, 2, 3}, 4, 0b0100, Numbers{2}},
        // Processor 1 offline: index 1 is the system's processor 2, index 2 its processor 3.
        {"one offline", {0, 2, 3}, 3, 0b0110, Numbers{2, 3}},
        // Started confined to processors 4 and 6: index 0 is 4, and index 2 names nothing.
        {"confined", {6, 4}, 2, 0b0001, Numbers{4}},
        {"index past the set", {6, 4}, 2, 0b0100, std::nullopt},
        {"no processor at all", {0, 1}, 2, 0, std::nullopt},
        {"duplicates count once", {3, 3, 5}, 2, 0b0010, Numbers{5}},
        {"the 64th index", [] {
             Numbers n;
             for (unsigned i = 0; i < 70; ++i) n.push_back(2 * i);
             return n;
         }(),
         70, std::uint64_t{1} << 63, Numbers{126}},
    };
    for (const auto& c : cases) {
        const AffinityNumbering numbering(c.allowed);
        EXPECT_EQ(numbering.Count(), c.count) << c.name;
        EXPECT_EQ(numbering.SystemNumbers(c.index_mask), c.system_numbers) << c.name;
    }
}

TEST(AffinityNumbering, MasksOfSystemSetsDropWhatHasNoIndex) {
    const AffinityNumbering numbering({1, 3, 5, 7});
    EXPECT_EQ(numbering.IndexMask({1, 3, 5, 7}), 0b1111U);
    EXPECT_EQ(numbering.IndexMask({5}), 0b0100U);
    // Processors 0 and 2 were not allowed at start: they have no index.
    EXPECT_EQ(numbering.IndexMask({0, 2, 7}), 0b1000U);
    EXPECT_EQ(numbering.IndexMask({}), 0U);
    // Round trip over every single index.
    for (unsigned i = 0; i < numbering.Count(); ++i) {
        const auto numbers = numbering.SystemNumbers(std::uint64_t{1} << i);
        ASSERT_TRUE(numbers);
        EXPECT_EQ(numbering.IndexMask(*numbers), std::uint64_t{1} << i);
    }
    // Indices from 64 up have no mask bit.
    Numbers many;
    for (unsigned i = 0; i < 66; ++i) many.push_back(i);
    EXPECT_EQ(AffinityNumbering(many).IndexMask({64, 65}), 0U);
}

}  // namespace
}  // namespace bw::platform
