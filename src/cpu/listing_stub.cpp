// Stand-in until the processor facade exists.
#include "report/listings.h"

namespace bw::report {
std::string CpuListing(platform::Platform&) { return {}; }
}  // namespace bw::report
