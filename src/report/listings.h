// Plain-text listings of the console tool's diagnostic options.
#pragma once
#include <string>

#include "platform/platform.h"

namespace bw::report {

// --smbios-list: the version text, then one line per structure of the entry table.
std::string SmbiosListing(platform::Platform& platform);
// --cpu: one block per logical processor with everything the processor facade answers.
std::string CpuListing(platform::Platform& platform);

}  // namespace bw::report
