#include "cpu/hypervisor.h"

#include <array>
#include <cstdint>

namespace bw::cpu {
namespace {

constexpr std::uint32_t kFeatureLeaf = 1;
constexpr std::uint32_t kHypervisorBit = 1U << 31;  // ECX of the feature leaf
constexpr std::uint32_t kHypervisorLeaf = 0x40000000;

struct KnownHypervisor {
    std::string_view vendor_id;  // as the vendor leaf spells it, trailing zeros dropped
    std::string_view name;
};

constexpr std::array<KnownHypervisor, 10> kKnown{{
    {"KVMKVMKVM", "KVM"},
    {"Linux KVM Hv", "KVM"},  // KVM offering the Hyper-V interface
    {"Microsoft Hv", "Hyper-V"},
    {"VMwareVMware", "VMware"},
    {"XenVMMXenVMM", "Xen"},
    {"VBoxVBoxVBox", "VirtualBox"},
    {"prl hyperv  ", "Parallels"},
    {"TCGTCGTCGTCG", "QEMU"},
    {"bhyve bhyve ", "bhyve"},
    {"ACRNACRNACRN", "ACRN"},
}};

void AppendRegister(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::string_view HypervisorName(std::string_view vendor_id) {
    for (const KnownHypervisor& known : kKnown)
        if (known.vendor_id == vendor_id) return known.name;
    return {};
}

std::optional<Hypervisor> DetectHypervisor(platform::CpuAccess& cpu) {
    if ((cpu.Cpuid(kFeatureLeaf, 0).ecx & kHypervisorBit) == 0) return std::nullopt;
    const platform::CpuidRegisters vendor = cpu.Cpuid(kHypervisorLeaf, 0);
    Hypervisor found;
    AppendRegister(found.vendor_id, vendor.ebx);
    AppendRegister(found.vendor_id, vendor.ecx);
    AppendRegister(found.vendor_id, vendor.edx);
    found.vendor_id.resize(found.vendor_id.find('\0') == std::string::npos ? found.vendor_id.size()
                                                                            : found.vendor_id.find('\0'));
    found.name = HypervisorName(found.vendor_id);
    return found;
}

}  // namespace bw::cpu
