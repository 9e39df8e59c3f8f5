// Linux maps no system ROM into the process: the ROM reader answers nothing.
#include "platform/backends.h"
#include "platform/null_backends.h"

namespace bw::platform {

std::unique_ptr<RomReader> MakeNativeRom() { return std::make_unique<NullRom>(); }

}  // namespace bw::platform
