// The privacy filter as a platform: every answer of the wrapped platform passes unchanged, except the
// serial numbers and unit identifiers (SMBIOS, disks, the processor serial of CPUID leaf 3) and the
// computer name, which read masked. A report, a listing or a recording made through it holds none
// of them, and the report code needs no knowledge of the filter.
#pragma once
#include <memory>

#include "platform/platform.h"

namespace bw::privacy {

std::unique_ptr<platform::PlatformHolder> MakePrivatePlatform(std::unique_ptr<platform::PlatformHolder> inner);

}  // namespace bw::privacy
