/*
 * Turns the raw registers of CPUID leaves 0 and 1 into a vendor code and the fields of the
 * processor signature. The vendor object reads leaf 0 once, in its constructor, keeps just the
 * code and looks its table row up again for each query. The signature object keeps its leaf 1
 * result and wraps one number at a time in a small value object, which decodes it through the free
 * functions below when asked. The brand index alone may go back to the facade, for the vendor and
 * for an extended leaf.
 */
#include "cpu/vendor.h"

#include <array>
#include <cstdio>

#include "cpu/cpuid.h"
#include "cpu/facade.h"

namespace bw::cpu {
namespace {

class TProcessorVendor final : public IProcessorVendor {
public:
    TProcessorVendor(const TCpuFacade& cpu, std::uint8_t processor) {
        const auto leaf0 = MakeCpuid(cpu, processor, 0, 1);
        // The order is EBX, EDX, ECX: "Genu", "ineI", "ntel" join to "GenuineIntel". With ECX
        // before EDX the text would be "GenuntelineI" and match no table row.
        code_ = VendorCodeOf(leaf0->Ebx()->AsChars() + leaf0->Edx()->AsChars() + leaf0->Ecx()->AsChars());
    }
    std::string VendorId() const override { return std::string(VendorInfo(code_).VendorId); }
    std::string CompanyName() const override { return std::string(VendorInfo(code_).CompanyName); }
    std::uint8_t FeatureStyle() const override { return VendorInfo(code_).FeatureStyle; }
    std::uint8_t CacheStyle() const override { return VendorInfo(code_).CacheStyle; }
    std::uint8_t Vendor() const override { return code_; }

private:
    std::uint8_t code_ = vcUnknown;
};

class TCpuSignatureInformation final : public ICpuSignatureInformation {
public:
    TCpuSignatureInformation(std::uint32_t source, std::uint8_t kind) : source_(MakeNumber(source)), kind_(kind) {}
    Ref<ICpuNumber> Value() const override { return MakeNumber(DecodeSignature(source_->Value(), kind_)); }
    Ref<ICpuBoolean> IsExtended() const override {
        return MakeBoolean(SignatureFieldExtended(source_->Value(), kind_));
    }

private:
    Ref<ICpuNumber> source_;
    std::uint8_t kind_;
};

class TProcessorSignature final : public IProcessorSignature {
public:
    TProcessorSignature(const TCpuFacade& cpu, std::uint8_t processor) : cpu_(cpu), processor_(processor), leaf1_(MakeCpuid(cpu, processor, 1, 1)) {}
    Ref<ICpuSignatureInformation> ProcessorType() const override { return Field(skType); }
    Ref<ICpuSignatureInformation> Family() const override { return Field(skFamily); }
    Ref<ICpuSignatureInformation> Model() const override { return Field(skModel); }
    Ref<ICpuSignatureInformation> Stepping() const override { return Field(skStepping); }
    Ref<ICpuSignatureInformation> BrandIndex() const override {
        const std::uint32_t signature = leaf1_->Eax()->Value();
        const std::uint32_t ebx = leaf1_->Ebx()->Value();
        // Family and model are the decoded values here, so family 15 means an extended part of
        // zero.
        const bool amd_case = cpu_.Processors(processor_)->Vendor()->Vendor() == vcAmd &&
                              DecodeSignature(signature, skFamily) == 15 &&
                              DecodeSignature(signature, skModel) > 4;
        std::uint32_t brand = ebx & 0xFF;
        // The whole of EBX must be zero, not just the brand byte, before the extended leaf is
        // read; its EBX is then used unmasked.
        if (amd_case && ebx == 0) brand = MakeCpuid(cpu_, processor_, 0x80000001U, 1)->Ebx()->Value();
        return MakeSignatureInformation(brand, skPlain);
    }
    std::string AsText() const override {
        const std::uint32_t s = leaf1_->Eax()->Value();
        return SignatureText(DecodeSignature(s, skFamily), DecodeSignature(s, skModel), DecodeSignature(s, skStepping));
    }
    Ref<ICpuNumber> Signature() const override { return leaf1_->Eax(); }

private:
    // Held by reference: the facade has to outlive this object, since BrandIndex calls it long
    // after construction.
    const TCpuFacade& cpu_;
    Ref<ICpuSignatureInformation> Field(std::uint8_t kind) const {
        return MakeSignatureInformation(leaf1_->Eax()->Value(), kind);
    }
    std::uint8_t processor_;
    Ref<ICpuid> leaf1_;
};

}  // namespace

std::uint32_t DecodeSignature(std::uint32_t s, std::uint8_t kind) {
    switch (kind) {
    case skType: return (s >> 12) & 3;
    case skFamily: {
        const std::uint32_t f = (s >> 8) & 0xF;
        // The extended bits count only when the base field is full: 0x00100F42 has base 15 and
        // extended 1, giving family 16.
        return f == 15 ? f + ((s >> 20) & 0xFF) : f;
    }
    case skModel: {
        const std::uint32_t m = (s >> 4) & 0xF;
        // Same rule for the model, tested on its own base field and not on the family: 0x000306F2
        // gives 15 + 3 = 18.
        return m == 15 ? m + ((s >> 16) & 0xF) : m;
    }
    case skStepping: return s & 0xF;
    case skPlain: return s;
    default: return 0;
    }
}

// Must test the same base fields as DecodeSignature, so that it is true exactly when extended bits
// were added there.
bool SignatureFieldExtended(std::uint32_t s, std::uint8_t kind) {
    if (kind == skFamily) return ((s >> 8) & 0xF) == 15;
    if (kind == skModel) return ((s >> 4) & 0xF) == 15;
    return false;
}

std::string SignatureText(std::uint32_t family, std::uint32_t model, std::uint32_t stepping) {
    std::array<char, 96> buffer{};
    // Three 32-bit numbers of up to ten digits make at most 58 characters, so the buffer never
    // cuts the text.
    std::snprintf(buffer.data(), buffer.size(), "x86 Family %u Model %u Stepping %u", family, model, stepping);
    return buffer.data();
}

Ref<IProcessorVendor> MakeProcessorVendor(const TCpuFacade& cpu, std::uint8_t processor) {
    return std::make_shared<TProcessorVendor>(cpu, processor);
}
Ref<IProcessorSignature> MakeProcessorSignature(const TCpuFacade& cpu, std::uint8_t processor) {
    return std::make_shared<TProcessorSignature>(cpu, processor);
}
Ref<ICpuSignatureInformation> MakeSignatureInformation(std::uint32_t source, std::uint8_t kind) {
    return std::make_shared<TCpuSignatureInformation>(source, kind);
}

}  // namespace bw::cpu
