// The processor's feature flags: four registers, each one feature set of 32 bit slots.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cpu/values.h"

namespace bw::cpu {

// The values double as bit positions in SetMask, so renumbering them means rewriting every mask in
// the table. 0 stays free to mean no set.
enum FeatureSetKind : std::uint8_t { fkStandard = 1, fkStandardEcx = 2, fkExtended = 3, fkPowerManagement = 4 };

struct TFeatureDetail {
    // Must be below 32, as it indexes the slot array directly.
    std::uint32_t BitIndex;
    // Compared exactly with the upper-cased request, so a row with a lower-case letter could not
    // be found by name.
    std::string_view Mnemonic;     // upper case
    std::string_view Description;
    std::uint8_t VendorStyle;      // 0 every vendor, else the FeatureStyle the row is for
    std::uint8_t SetMask;          // bit k: the row belongs to kind k
};

inline constexpr std::size_t kFeatureRows = 48;
const std::array<TFeatureDetail, kFeatureRows>& FeatureTable();

// Lies outside the 32 slots, so it cannot be mistaken for a real position.
inline constexpr std::uint8_t kNoBit = 255;

class ICpuFeature {
public:
    virtual ~ICpuFeature() = default;
    virtual std::uint8_t Bit() const = 0;  // 255 for the unknown feature
    virtual std::string Mnemonic() const = 0;
    virtual std::string Description() const = 0;
    virtual Ref<ICpuBoolean> Available() const = 0;
};

class ICpuFeatureSet {
public:
    virtual ~ICpuFeatureSet() = default;
    virtual Ref<ICpuBoolean> Available() const = 0;
    // Slots defined for this vendor style, whether or not the processor has the feature; 0 when
    // the set is unavailable.
    virtual Ref<ICpuNumber> Count() const = 0;
    // An undefined slot or a bit above 31 gives the unknown feature.
    virtual Ref<ICpuFeature> Feature(std::uint32_t bit) const = 0;
    virtual Ref<ICpuFeature> FeatureByName(std::string_view mnemonic) const = 0;
};

class IProcessorFeatures {
public:
    virtual ~IProcessorFeatures() = default;
    virtual Ref<ICpuFeatureSet> Standard() const = 0;
    virtual Ref<ICpuFeatureSet> StandardEcx() const = 0;
    virtual Ref<ICpuFeatureSet> Extended() const = 0;
    virtual Ref<ICpuFeatureSet> PowerManagement() const = 0;
    // Picks one set from the table; to ask a particular set, use that set's own FeatureByName.
    virtual Ref<ICpuFeature> FeatureByName(std::string_view mnemonic) const = 0;
};

Ref<ICpuFeatureSet> MakeFeatureSet(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind);
Ref<ICpuFeature> MakeFeature(const TCpuFacade& cpu, std::uint8_t processor, std::size_t row, std::uint8_t kind);
Ref<ICpuFeature> MakeUnknownFeature();
Ref<IProcessorFeatures> MakeProcessorFeatures(const TCpuFacade& cpu, std::uint8_t processor);

}  // namespace bw::cpu
