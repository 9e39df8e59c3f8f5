// What the processor section asks the processor facade, for logical processor 0. Each call is one
// fresh request through the facade; SpeedText measures the clock every time it is asked.
#pragma once
#include <memory>
#include <string>

#include "platform/platform.h"

namespace bw::report {

class ProcessorFacts {
public:
    virtual ~ProcessorFacts() = default;
    virtual std::string Name() = 0;           // Processors(0).Name.Name
    virtual unsigned Count() = 0;             // ProcessorCount().Count.Value
    virtual std::string CountText() = 0;      // ProcessorCount().Count.AsText
    virtual bool HyperThreading() = 0;        // Processors(0).Features.Standard.Feature(28).Available
    virtual std::string SpeedText() = 0;      // Processors(0).Speed.Speed.AsSpeed
    virtual std::string SignatureText() = 0;  // Processors(0).Signature.AsText
};

// The answers of the process-wide processor facade, which reads the platform's processor.
std::unique_ptr<ProcessorFacts> FacadeProcessorFacts(platform::Platform& platform);

}  // namespace bw::report
