// The processor section's facts: the full form from the first SMBIOS processor structure and its
// cache links with the processor identification's name; the Windows 9x form from CPUID alone.
#include <algorithm>
#include <string_view>

#include "cpu/vendor.h"
#include "report/gather.h"
#include "report/text.h"
#include "smbios/smbios_reader.h"

namespace bw::report {
namespace {

// The core figures exist from table version 2.5 on. The test compares the version texts byte by
// byte, as the firmware's texts have always been compared: "2.10" counts as below "2.5".
constexpr std::string_view kFirstVersionWithCores = "2.5";

std::optional<std::int64_t> CacheSize(std::uint16_t handle, const smbios::TCacheInformation* record) {
    // Each level stands alone: a failure in one leaves the others.
    try {
        if (handle == 0 || record == nullptr) return std::nullopt;
        return record->InstalledSizeKB();
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<ProcessorFacts> GatherProcessor(const smbios::TSmbiosReader& table, ProcessorQuestions& processor) {
    if (!table.HasProcessorInfo()) return std::nullopt;
    const auto& processors = table.ProcessorInfo();
    const smbios::TProcessorInformation& p = processors.front();

    ProcessorFacts facts;
    facts.packages = static_cast<std::uint32_t>(processors.size());
    facts.name = processor.Name();
    facts.current_speed_mhz = p.CurrentSpeed();
    if (table.SMBiosVersionText() >= kFirstVersionWithCores && p.CoreCount() > 0)
        facts.cores = CoreFacts{.cores = p.CoreCount(), .cores_enabled = p.CoreEnabled(), .threads = p.ThreadCount()};
    facts.l1_cache_kb = CacheSize(p.L1CacheHandle(), p.L1CacheInfo());
    facts.l2_cache_kb = CacheSize(p.L2CacheHandle(), p.L2CacheInfo());
    facts.l3_cache_kb = CacheSize(p.L3CacheHandle(), p.L3CacheInfo());
    const std::string_view serial = p.SerialNumberText();
    if (!Trim(LowerAscii(serial)).empty() && !IsPlaceholder(serial, {"fill", "none", "n/a"}))
        facts.serial = std::string(serial);  // as delivered, untrimmed
    return facts;
}

ProcessorFacts GatherKernelProcessor(const platform::ProcessorTopology& kernel, ProcessorQuestions& processor) {
    const auto size = [](std::uint32_t kb) -> std::optional<std::int64_t> {
        if (kb == 0) return std::nullopt;  // as a cache handle of 0: no such cache
        return kb;
    };
    ProcessorFacts facts;
    facts.packages = std::max(kernel.packages, 1u);
    facts.name = processor.Name();
    // Never the momentary clock of an idle core: the nominal one, else one measurement, normalised.
    facts.current_speed_mhz = kernel.base_mhz ? *kernel.base_mhz : processor.SpeedMhz();
    if (kernel.cores > 0) facts.cores = CoreFacts{.cores = kernel.cores, .cores_enabled = kernel.cores, .threads = kernel.threads};
    facts.l1_cache_kb = size(kernel.l1_kb);
    facts.l2_cache_kb = size(kernel.l2_kb);
    facts.l3_cache_kb = size(kernel.l3_kb);
    return facts;
}

Processor9xFacts GatherProcessor9x(ProcessorQuestions& processor) {
    Processor9xFacts facts;
    facts.logical_processors = processor.Count();
    facts.hyper_threading = processor.HyperThreading();
    // Two logical processors per package with hyper-threading.
    facts.packages = facts.hyper_threading && facts.logical_processors > 1 ? facts.logical_processors >> 1
                                                                           : facts.logical_processors;
    facts.name = processor.Name();
    facts.speed_mhz = processor.SpeedMhz();
    const std::uint32_t signature = processor.Signature();
    facts.family = cpu::DecodeSignature(signature, cpu::skFamily);
    facts.model = cpu::DecodeSignature(signature, cpu::skModel);
    facts.stepping = cpu::DecodeSignature(signature, cpu::skStepping);
    return facts;
}

}  // namespace bw::report
