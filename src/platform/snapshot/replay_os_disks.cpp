// Stand-in until this topic's replay and recorder are written.
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
std::unique_ptr<platform::DiskAccess> MakeDisksReplay(const Machine&) { return std::make_unique<platform::NullDisks>(); }
std::unique_ptr<platform::OsVersionSource> MakeOsReplay(const Machine&) { return std::make_unique<platform::NullOsVersion>(); }
void RecordOsAndDisks(platform::Platform&, Machine&) {}
}  // namespace bw::snapshot
