// The two forms of the processor section, on explicit inputs so that they can be driven directly.
#pragma once
#include <string>

#include "report/processor_facts.h"

namespace bw::smbios { class TSmbiosReader; }

namespace bw::report {

// NT form: the structure count, speed, cores, caches and serial of the first SMBIOS processor
// structure, the name from the facade. Appends nothing when the table has no processor structure.
void AppendProcessorSection(std::string& report, const smbios::TSmbiosReader& reader,
                            ProcessorFacts& facts, bool russian);
// Windows 9x form, from the facade alone; measures the clock exactly once.
void AppendProcessorListing9x(std::string& report, ProcessorFacts& facts, bool russian);

}  // namespace bw::report
