// Stand-in until this topic's backend is written: every probe finds nothing.
#include "platform/backends.h"
#include "platform/null_backends.h"

namespace bw::platform {
std::unique_ptr<SmbiosSource> MakeNativeSmbiosSource() { return std::make_unique<NullSmbiosSource>(); }
}  // namespace bw::platform
