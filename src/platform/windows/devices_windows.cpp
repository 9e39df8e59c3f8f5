// Stand-in until this topic's backend is written: every probe finds nothing.
#include "platform/backends.h"
#include "platform/null_backends.h"

namespace bw::platform {
std::unique_ptr<MemoryStatusSource> MakeNativeMemoryStatus() { return std::make_unique<NullMemoryStatus>(); }
std::unique_ptr<DisplaySource> MakeNativeDisplay() { return std::make_unique<NullDisplay>(); }
std::unique_ptr<Registry> MakeNativeRegistry() { return std::make_unique<NullRegistry>(); }
std::unique_ptr<RomReader> MakeNativeRom() { return std::make_unique<NullRom>(); }
}  // namespace bw::platform
