// Pinning on the machine the tests run on: CPUID read through the processor identification, pinned
// to each processor in turn, must come from that processor. The initial APIC identifier tells them
// apart (leaf 0xB's x2APIC identifier where the leaf is there, else leaf 1 EBX bits 24-31); without
// the pin every read would come from wherever the thread happens to run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "cpu/facade.h"
#include "platform/backends.h"

namespace bw::cpu {
namespace {

std::uint32_t ApicIdOf(const TCpuFacade& cpu, std::uint8_t processor) {
    const auto topology = MakeCpuid(cpu, processor, 0xB);
    // Leaf 0xB is there when its first level reports processors (and the leaf is in range).
    if (topology->Available()->Value() && (topology->Ebx()->Value() & 0xFFFF) != 0) return topology->Edx()->Value();
    return MakeCpuid(cpu, processor, 1)->Ebx()->Value() >> 24;
}

TEST(ProcessorPinning, EachProcessorAnswersWithItsOwnApicId) {
    const auto access = platform::MakeNativeCpuAccess();
    const unsigned count = std::min(access->ProcessorCount(), 32u);  // the pinning guard's reach
    if (count < 2) GTEST_SKIP() << "one processor: nothing to tell apart";
    const auto mask = access->Affinity();
    const std::uint64_t all = (std::uint64_t{1} << count) - 1;
    if (!mask || (*mask & all) != all) GTEST_SKIP() << "the process may not run on every processor";
    if (!access->CanSetAffinity()) GTEST_SKIP() << "the affinity cannot be set here";

    std::map<std::uint32_t, unsigned> first_with_id;
    const TCpuFacade cpu(*access);
    for (unsigned p = 0; p < count; ++p) {
        const std::uint32_t id = ApicIdOf(cpu, static_cast<std::uint8_t>(p));
        const auto [it, fresh] = first_with_id.emplace(id, p);
        EXPECT_TRUE(fresh) << "processors " << it->second << " and " << p << " both answer APIC id " << id;
    }
    EXPECT_EQ(first_with_id.size(), count);
    EXPECT_EQ(access->Affinity(), mask) << "the mask found before the reads is back";
}

}  // namespace
}  // namespace bw::cpu
