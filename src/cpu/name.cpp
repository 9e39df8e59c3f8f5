/*
 * Finds a processor's display name, either from the brand text the processor holds or from tables
 * keyed by vendor, family and model. TProcessorName chooses between the two when it is made, by
 * whether the last brand text leaf is supported. Brand text is joined leaf by leaf and then
 * trimmed. A look-up goes through the class MakeNameLookup picks for the vendor, and where that
 * finds no row, the name is built from the vendor's short name and the signature.
 */
#include "cpu/name.h"

#include <algorithm>

#include "base/ascii.h"
#include "cpu/cpuid.h"
#include "cpu/facade.h"

namespace bw::cpu {
namespace {

Ref<IProcessorInformation> Info(const TCpuFacade& cpu, std::uint8_t processor) { return cpu.Processors(processor); }

std::uint32_t Family(const TCpuFacade& cpu, std::uint8_t p) { return Info(cpu, p)->Signature()->Family()->Value()->Value(); }
std::uint32_t Model(const TCpuFacade& cpu, std::uint8_t p) { return Info(cpu, p)->Signature()->Model()->Value()->Value(); }

// The vendor comes from the caller and is not read from the processor, so MakeNameLookup can ask
// for the unknown vendor's short name whatever code it was given. No separator is added between
// the two parts.
std::string GenericName(const TCpuFacade& cpu, std::uint8_t p, std::uint8_t vendor) {
    const auto signature = Info(cpu, p)->Signature();
    return std::string(VendorInfo(vendor).ShortName) +
           SignatureText(signature->Family()->Value()->Value(), signature->Model()->Value()->Value(),
                         signature->Stepping()->Value()->Value());
}

// Both numbers must match exactly, and the first matching row wins. An empty result means no row,
// which callers take as the sign to fall back.
std::string FromTable(std::span<const NameRow> table, std::uint32_t family, std::uint32_t model) {
    for (const auto& row : table)
        if (row.Family == family && row.Model == model) return std::string(row.Name);
    return {};
}

class TProcessorNameDetect final : public ICpuName {
public:
    TProcessorNameDetect(const TCpuFacade& cpu, std::uint8_t processor) : cpu_(cpu), processor_(processor) {}
    // Joins the leaves in ascending order, since each holds the next piece of the text: four
    // leaves for Transmeta, three for other vendors. The result is raw; TProcessorName trims it.
    std::string Name() const override {
        const bool transmeta = Info(cpu_, processor_)->Vendor()->Vendor() == vcTransmeta;
        const std::uint32_t first = transmeta ? 0x80860003U : 0x80000002U;
        const std::uint32_t last = transmeta ? 0x80860006U : 0x80000004U;
        std::string text;
        for (std::uint32_t leaf = first; leaf <= last; ++leaf) text += MakeCpuid(cpu_, processor_, leaf, 1)->AsText();
        return text;
    }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
};

// A vendor's family/model table with the generic name as the fallback.
class TTableLookup : public ICpuName {
public:
    TTableLookup(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t vendor, std::span<const NameRow> table)
        : cpu_(cpu), processor_(processor), vendor_(vendor), table_(table) {}
    std::string Name() const override {
        std::string name = Lookup();
        return name.empty() ? GenericName(cpu_, processor_, vendor_) : name;
    }

protected:
    // The step a vendor with its own rules replaces. It returns empty for no match, so that Name
    // can supply the generic name.
    virtual std::string Lookup() const { return FromTable(table_, Family(cpu_, processor_), Model(cpu_, processor_)); }
    const TCpuFacade& cpu_;
    std::uint8_t processor_;

private:
    std::uint8_t vendor_;
    std::span<const NameRow> table_;
};

class TIntelProcessorLookup final : public TTableLookup {
public:
    TIntelProcessorLookup(const TCpuFacade& cpu, std::uint8_t processor) : TTableLookup(cpu, processor, vcIntel, IntelFamilyModelTable()) {}

private:
    // Tries the brand index first, then family and model. Within family 6 some models were sold
    // under several names, so those are told apart by the level 2 cache size, the processor type
    // or a feature bit. Any model not handled here goes to the table.
    std::string Lookup() const override {
        std::string first = ByBrand();
        if (!first.empty()) return first;
        const std::uint32_t f = Family(cpu_, processor_), m = Model(cpu_, processor_);
        if (f != 6) return FromTable(IntelFamilyModelTable(), f, m);
        const std::uint32_t l2 = Info(cpu_, processor_)->Cache()->Level2()->Size()->Value();
        switch (m) {
        case 3:
            return Info(cpu_, processor_)->Signature()->ProcessorType()->Value()->Value() == 1 ? "Intel Pentium II Overdrive"
                                                                                         : "Intel Pentium II";
        case 5:
            // Both limits belong to the higher class. For model 5, a size of 0x1FFFF gives
            // Celeron, 0x20000 and 0x80000 give Pentium II, and 0x100000 gives Pentium II Xeon.
            if (l2 < 0x20000) return "Intel Celeron";
            return l2 < 0x100000 ? "Intel Pentium II" : "Intel Pentium II Xeon";
        case 6:
            if (l2 >= 0x20000) return "Intel Mobile Pentium II";
            // Slot 18 of the standard set is PSN in the feature table. It is consulted only for
            // sizes below 0x20000, as the line above has already answered for larger ones.
            return Info(cpu_, processor_)->Features()->Standard()->Feature(18)->Available()->Value() ? "Intel Mobile Celeron"
                                                                                                : "Intel Celeron";
        case 7: return l2 < 0x100000 ? "Intel Pentium III" : "Intel Pentium III Xeon";
        default: return FromTable(IntelFamilyModelTable(), f, m);
        }
    }
    // Returns empty when the brand index says nothing, either because it is past the end of the
    // table or because the chosen text is empty; Lookup then goes on to family and model.
    std::string ByBrand() const {
        const auto signature = Info(cpu_, processor_)->Signature();
        const std::uint32_t brand = signature->BrandIndex()->Value()->Value();
        const std::uint32_t s = signature->Signature()->Value();
        // Has to come before the indexing below, which does no bounds check.
        if (brand >= IntelBrandTable().size()) return {};
        // Signature 0x6B1 is family 6, model 11, stepping 1. It is an exception to row 3 and must
        // be tested before that row is read.
        if (brand == 3 && s == 0x6B1) return "Intel Celeron";
        const BrandRow& row = IntelBrandTable()[brand];
        // The whole signature is compared as one number: 0x6B4 and 0xF12 take the Before text,
        // 0xF13 and anything higher take From.
        return std::string(s < 0xF13 ? row.Before : row.From);
    }
};

class TGenericOnlyLookup final : public ICpuName {
public:
    TGenericOnlyLookup(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t vendor)
        : cpu_(cpu), processor_(processor), vendor_(vendor) {}
    std::string Name() const override { return GenericName(cpu_, processor_, vendor_); }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
    std::uint8_t vendor_;
};

class TProcessorName final : public IProcessorName {
public:
    // Brand text is used only if its last leaf is supported, as otherwise part of the name would
    // be missing. A highest extended leaf of 0x80000003 means the tables, 0x80000004 the brand
    // text. The limits must stay equal to the last leaves in TProcessorNameDetect.
    TProcessorName(const TCpuFacade& cpu, std::uint8_t processor) : cpu_(cpu), processor_(processor) {
        const auto info = Info(cpu, processor);
        if (info->Vendor()->Vendor() == vcTransmeta)
            lookup_ = info->Cpuid()->Transmeta()->HighestLeaf()->Value() < 0x80860006U;
        else
            lookup_ = info->Cpuid()->Extended()->HighestLeaf()->Value() < 0x80000004U;
    }
    // The source is fixed, but the text is fetched again on each call. Brand text that trims to
    // nothing is returned empty, without trying the tables.
    std::string Name() const override {
        if (!lookup_) return TrimBrand(MakeNameDetect(cpu_, processor_)->Name());
        return MakeNameLookup(cpu_, processor_, Info(cpu_, processor_)->Vendor()->Vendor())->Name();
    }
    Ref<ICpuBoolean> FromLookup() const override { return MakeBoolean(lookup_); }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
    bool lookup_ = true;
};

}  // namespace

// Trims, cuts at the first NUL and trims again, because blanks in front of the NUL become trailing
// ones after the cut. Without a NUL, find gives npos and substr keeps the whole text.
std::string TrimBrand(std::string_view text) {
    const std::string_view trimmed = base::TrimmedView(text);
    // A NUL inside the name would end the report's clipboard text and box text right there.
    return base::Trim(trimmed.substr(0, trimmed.find('\0')));
}

Ref<IProcessorName> MakeProcessorName(const TCpuFacade& cpu, std::uint8_t processor) { return std::make_shared<TProcessorName>(cpu, processor); }
Ref<ICpuName> MakeNameDetect(const TCpuFacade& cpu, std::uint8_t processor) { return std::make_shared<TProcessorNameDetect>(cpu, processor); }

// The table and the vendor code are passed together, so the generic fallback carries the same
// vendor's short name. Intel has a class of its own for its extra rules.
Ref<ICpuName> MakeNameLookup(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t vendor) {
    switch (vendor) {
    case vcIntel: return std::make_shared<TIntelProcessorLookup>(cpu, processor);
    case vcAmd: return std::make_shared<TTableLookup>(cpu, processor, vcAmd, AmdNameTable());
    case vcCyrix: return std::make_shared<TTableLookup>(cpu, processor, vcCyrix, CyrixNameTable());
    case vcCentaur: return std::make_shared<TTableLookup>(cpu, processor, vcCentaur, IdtNameTable());
    case vcNexGen: return std::make_shared<TTableLookup>(cpu, processor, vcNexGen, NexGenNameTable());
    case vcUmc: return std::make_shared<TTableLookup>(cpu, processor, vcUmc, UmcNameTable());
    case vcRise: return std::make_shared<TTableLookup>(cpu, processor, vcRise, RiseNameTable());
    // No table is used here; this is reached when the processor lacks the last Transmeta name
    // leaf.
    case vcTransmeta: return std::make_shared<TGenericOnlyLookup>(cpu, processor, vcTransmeta);
    // Codes without a case are named as the unknown vendor, not by the code passed in.
    default: return std::make_shared<TGenericOnlyLookup>(cpu, processor, vcUnknown);
    }
}

}  // namespace bw::cpu
