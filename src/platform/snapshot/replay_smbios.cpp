// Stand-in until this topic's replay and recorder are written.
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"

namespace bw::snapshot {
std::unique_ptr<platform::SmbiosSource> MakeSmbiosReplay(const Machine&) { return std::make_unique<platform::NullSmbiosSource>(); }
void RecordSmbios(platform::Platform&, Machine&) {}
}  // namespace bw::snapshot
