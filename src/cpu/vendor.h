// Who made a logical processor (leaf 0) and which generation it is (leaf 1).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "cpu/values.h"

namespace bw::cpu {

enum VendorCode : std::uint8_t {
    vcUnknown = 1, vcIntel = 2, vcAmd = 3, vcCyrix = 4, vcCentaur = 5,
    vcNexGen = 6, vcUmc = 7, vcRise = 8, vcTransmeta = 9,
};

struct TCpuVendorInfo {
    std::string_view VendorId;     // the 12 characters of leaf 0 (EBX, EDX, ECX)
    std::string_view ShortName;    // prefix of generated names, one trailing blank
    std::string_view CompanyName;
    std::uint8_t FeatureStyle;     // 0 none, 1 Intel, 2 AMD, 3 Cyrix feature rows
    std::uint8_t CacheStyle;       // 1: caches from the extended leaves, else descriptors
};

// The table row of a vendor code; codes outside 1-9 read the unrecognised row.
const TCpuVendorInfo& VendorInfo(std::uint8_t code);
// Code of a 12-character identification text (exact match, 1 when none).
std::uint8_t VendorCodeOf(std::string_view id);

class IProcessorVendor {
public:
    virtual ~IProcessorVendor() = default;
    virtual std::string VendorId() const = 0;
    virtual std::string CompanyName() const = 0;
    virtual std::uint8_t FeatureStyle() const = 0;
    virtual std::uint8_t CacheStyle() const = 0;
    virtual std::uint8_t Vendor() const = 0;
};

enum SignatureKind : std::uint8_t { skType = 0, skFamily = 1, skModel = 2, skStepping = 3, skPlain = 4 };

class ICpuSignatureInformation {
public:
    virtual ~ICpuSignatureInformation() = default;
    virtual Ref<ICpuNumber> Value() const = 0;
    virtual Ref<ICpuBoolean> IsExtended() const = 0;
};

class IProcessorSignature {
public:
    virtual ~IProcessorSignature() = default;
    virtual Ref<ICpuSignatureInformation> ProcessorType() const = 0;
    virtual Ref<ICpuSignatureInformation> Family() const = 0;
    virtual Ref<ICpuSignatureInformation> Model() const = 0;
    virtual Ref<ICpuSignatureInformation> Stepping() const = 0;
    virtual Ref<ICpuSignatureInformation> BrandIndex() const = 0;
    virtual std::string AsText() const = 0;
    virtual Ref<ICpuNumber> Signature() const = 0;
};

// One field of a signature value; the model's extended bits are added as they are (not shifted).
std::uint32_t DecodeSignature(std::uint32_t signature, std::uint8_t kind);
bool SignatureFieldExtended(std::uint32_t signature, std::uint8_t kind);
// "x86 Family %d Model %d Stepping %d" for a signature value.
std::string SignatureText(std::uint32_t family, std::uint32_t model, std::uint32_t stepping);

Ref<IProcessorVendor> MakeProcessorVendor(const TCpuFacade& cpu, std::uint8_t processor);
Ref<IProcessorSignature> MakeProcessorSignature(const TCpuFacade& cpu, std::uint8_t processor);
Ref<ICpuSignatureInformation> MakeSignatureInformation(std::uint32_t source, std::uint8_t kind);

}  // namespace bw::cpu
