// Stand-in until this topic's backend is written: every probe finds nothing.
#include "platform/backends.h"
#include "platform/null_backends.h"

namespace bw::platform {
std::unique_ptr<CpuAccess> MakeNativeCpuAccess() { return std::make_unique<NullCpuAccess>(); }
}  // namespace bw::platform
