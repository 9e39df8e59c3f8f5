// What the processor section asks the processor identification, for logical processor 0. Each call
// is one fresh request; Speed measures the clock every time it is asked.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace bw::cpu { class TCpuFacade; }

namespace bw::report {

class ProcessorQuestions {
public:
    virtual ~ProcessorQuestions() = default;
    virtual std::string Name() = 0;        // Processors(0).Name.Name
    virtual std::uint32_t Count() = 0;     // ProcessorCount().Count.Value
    virtual bool HyperThreading() = 0;     // Processors(0).Features.Standard.Feature(28).Available
    virtual std::uint32_t SpeedMhz() = 0;  // Processors(0).Speed.Speed, normalised
    virtual std::uint32_t Signature() = 0; // Processors(0).Signature.Signature (CPUID leaf 1 EAX)
};

// The answers of a processor facade; the facade must outlive them.
std::unique_ptr<ProcessorQuestions> FacadeQuestions(const cpu::TCpuFacade& facade);

}  // namespace bw::report
