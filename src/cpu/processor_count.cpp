#include "cpu/processor_count.h"

#include "cpu/access.h"

namespace bw::cpu {
namespace {

class TProcessorCount final : public IProcessorCount {
public:
    Ref<ICpuNumber> Count() const override { return MakeNumber(Access().ProcessorCount()); }
};

}  // namespace

Ref<IProcessorCount> MakeProcessorCount() { return std::make_shared<TProcessorCount>(); }

}  // namespace bw::cpu
