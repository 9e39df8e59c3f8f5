// Stand-in until this topic's backend is written: every probe finds nothing.
#include "platform/backends.h"
#include "platform/null_backends.h"

namespace bw::platform {
std::unique_ptr<SystemInfo> MakeNativeSystemInfo() { return std::make_unique<NullSystemInfo>(); }
std::unique_ptr<Desktop> MakeNativeDesktop() { return std::make_unique<NullDesktop>(); }
}  // namespace bw::platform
