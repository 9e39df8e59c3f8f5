// The Windows backends each ask their own service; they share no readings.
#include "platform/backends.h"

namespace bw::platform {

std::shared_ptr<SharedReadings> MakeSharedReadings(const NativeSettings&) { return nullptr; }

}  // namespace bw::platform
