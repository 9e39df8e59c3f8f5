#include "cpu/hypervisor.h"

#include <gtest/gtest.h>

#include "scripted_cpu.h"

namespace bw::testing {
namespace {

constexpr std::uint32_t kHypervisorBit = 1U << 31;

// The vendor leaf's twelve bytes in EBX, ECX, EDX order.
Proc WithVendorLeaf(std::string_view id, std::uint32_t feature_ecx) {
    Proc p;
    p.Signature(0x906EA, 0, feature_ecx);
    std::string padded(id);
    padded.resize(12, '\0');
    p.Leaf(0x40000000U, 0x40000001U, Chars(padded.substr(0, 4)), Chars(padded.substr(4, 4)), Chars(padded.substr(8, 4)));
    return p;
}

TEST(Hypervisor, NamedFromTheVendorLeafOnlyWhenTheBitSaysOneRuns) {
    struct Case {
        std::string_view vendor_leaf;
        std::uint32_t feature_ecx;
        std::optional<std::string_view> vendor_id, name;
    };
    const Case cases[] = {
        {"KVMKVMKVM", kHypervisorBit, "KVMKVMKVM", "KVM"},  // zero padded
        {"Microsoft Hv", kHypervisorBit | 1, "Microsoft Hv", "Hyper-V"},
        {"VMwareVMware", kHypervisorBit, "VMwareVMware", "VMware"},
        {"TCGTCGTCGTCG", kHypervisorBit, "TCGTCGTCGTCG", "QEMU"},
        {"Linux KVM Hv", kHypervisorBit, "Linux KVM Hv", "KVM"},  // KVM offering the other's interface
        {"prl hyperv  ", kHypervisorBit, "prl hyperv  ", "Parallels"},  // its blanks are part of the id
        {"NewVisor", kHypervisorBit, "NewVisor", ""},  // one not known keeps its id alone
        {"", kHypervisorBit, "", ""},                   // the bit set, the leaf silent
        // A bare processor's leaf 0x40000000 repeats its highest basic leaf: never read as a vendor.
        {"KVMKVMKVM", 0x7FFAFBFF, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        ScriptedCpu cpu;
        cpu.procs = {WithVendorLeaf(c.vendor_leaf, c.feature_ecx)};
        const auto found = cpu::DetectHypervisor(cpu);
        ASSERT_EQ(found.has_value(), c.vendor_id.has_value()) << c.vendor_leaf;
        if (!found) continue;
        EXPECT_EQ(found->vendor_id, *c.vendor_id);
        EXPECT_EQ(found->name, *c.name);
    }
}

}  // namespace
}  // namespace bw::testing
