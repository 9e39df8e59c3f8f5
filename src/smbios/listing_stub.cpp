// Stand-in until the SMBIOS reader exists.
#include "report/listings.h"

namespace bw::report {
std::string SmbiosListing(platform::Platform&) { return {}; }
}  // namespace bw::report
