/*
 * Wraps the platform's processor count in a number object, asking the platform anew on each call;
 * the CpuAccess is held by reference and must outlive the object.
 */
#include "cpu/processor_count.h"


namespace bw::cpu {
namespace {

class TProcessorCount final : public IProcessorCount {
public:
    explicit TProcessorCount(platform::CpuAccess& access) : access_(access) {}
    Ref<ICpuNumber> Count() const override { return MakeNumber(access_.ProcessorCount()); }

private:
    platform::CpuAccess& access_;
};

}  // namespace

Ref<IProcessorCount> MakeProcessorCount(platform::CpuAccess& access) { return std::make_shared<TProcessorCount>(access); }

}  // namespace bw::cpu
