// Windows answers the firmware, installation and video questions from its registry and display
// devices, as every platform held without answers of its own does (platform/registry_answers.h).
#include "platform/backends.h"

namespace bw::platform {

std::unique_ptr<MachineAnswers> MakeNativeAnswers(const NativeSettings&) { return nullptr; }

}  // namespace bw::platform
