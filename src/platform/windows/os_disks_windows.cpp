// Stand-in until this topic's backend is written: every probe finds nothing.
#include "platform/backends.h"
#include "platform/null_backends.h"

namespace bw::platform {
std::unique_ptr<DiskAccess> MakeNativeDisks() { return std::make_unique<NullDisks>(); }
std::unique_ptr<OsVersionSource> MakeNativeOsVersion() { return std::make_unique<NullOsVersion>(); }
}  // namespace bw::platform
