// Linux has no report box or instance marker; the console tool handles --copy itself.
#include "platform/backends.h"
#include "platform/null_backends.h"

namespace bw::platform {

std::unique_ptr<Desktop> MakeNativeDesktop() { return std::make_unique<NullDesktop>(); }

}  // namespace bw::platform
