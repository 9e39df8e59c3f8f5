// Windows states no processor topology the report reads: its processor section keeps to the table.
#include "platform/backends.h"
#include "platform/null_backends.h"

namespace bw::platform {

std::unique_ptr<ProcessorTopologySource> MakeNativeProcessorTopology(const NativeSettings&) {
    return std::make_unique<NullProcessorTopology>();
}

}  // namespace bw::platform
