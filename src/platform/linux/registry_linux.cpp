// Linux has no registry: what Windows keeps there, Linux answers in its own terms (answers_linux.cpp).
#include "platform/backends.h"
#include "platform/null_backends.h"

namespace bw::platform {

std::unique_ptr<Registry> MakeNativeRegistry(const NativeSettings&) { return std::make_unique<NullRegistry>(); }

}  // namespace bw::platform
