// Clock rate: the nominal one where the system states it, else time-stamp ticks against the
// performance counter over a 5 ms busy wait (or the platform's shorter window).
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cpu/values.h"
#include "platform/cpu_access.h"

namespace bw::cpu {

class IProcessorSpeedInformation {
public:
    virtual ~IProcessorSpeedInformation() = default;
    virtual Ref<ICpuNumber> RawSpeed() const = 0;
    virtual Ref<ICpuNumber> Speed() const = 0;
    // AMD model rating ("1700+") for the normalised speed, or empty.
    virtual std::string Rating() const = 0;
};

struct TMappingInfo {
    std::int32_t MappedSpeed;
    std::string_view RatingText;
};

std::span<const std::uint32_t> SnapTable();
std::span<const TMappingInfo> RatingTable256();
std::span<const TMappingInfo> RatingTable512();

// One measurement on the calling thread, in megahertz (0 when the counter did not advance).
double MeasureMhz(platform::CpuAccess& access);
// A measurement on a time-critical worker thread, as the speed object takes it.
double MeasureMhzTimeCritical(platform::CpuAccess& access);
// The clock as the speed object takes it where nothing was measured ahead: stated, else measured.
double StatedOrMeasuredMhz(platform::CpuAccess& access);
// Visits several processors at the same time, each on a thread confined to it: reads there every
// leaf the identification can ask (kept for the processor's next session, see cpuid.h) and measures
// its clock (kept for its next speed object, which then measures nothing). A processor whose thread
// could not be confined is left to its session and its speed object, as is a processor whose
// leaves reach past what is read. Fewer than two processors, or a machine of one, are left alone.
void ReadProcessorsTogether(const TCpuFacade& cpu, std::span<const std::uint8_t> processors);
// The raw speed snapped to the nearest usual position within its hundred (ties go up).
std::uint32_t NormaliseSpeed(std::uint32_t raw);
// The rating for a normalised speed, by vendor code and level-2 size in bytes.
std::string RatingFor(std::uint32_t speed, std::uint8_t vendor, std::uint32_t level2_bytes);

Ref<IProcessorSpeedInformation> MakeProcessorSpeed(const TCpuFacade& cpu, std::uint8_t processor);

}  // namespace bw::cpu
