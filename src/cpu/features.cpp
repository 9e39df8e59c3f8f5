/*
 * Tells whether a processor has a feature, found by bit slot or by name, from CPUID registers and
 * the shared row table. A feature set lays the rows of its kind onto 32 slots when it is made,
 * which fixes the vendor style for its lifetime. A feature taken from it carries just a row index
 * and a kind, and its register is read when its Available is called. Empty slots and unmatched
 * names give the unknown feature, so callers get an object and not null.
 */
#include "cpu/features.h"

#include <optional>

#include "base/ascii.h"
#include "cpu/cpuid.h"
#include "cpu/facade.h"

namespace bw::cpu {
namespace {

// Mask 0x0A holds for kinds 1 and 3: shifted right by 1 or 3 its lowest bit is 1, shifted by 2 it
// is 0. No row sets bit 0, so kind 0 makes an empty set, which the look-up across sets relies on
// for unknown names.
bool InSet(const TFeatureDetail& row, std::uint8_t kind) {
    return kind < 8 && ((row.SetMask >> kind) & 1U) != 0;
}

// The table rows laid onto the 32 bit slots of one set, vendor-style rows over common ones.
class TFeatureSetDefinition {
public:
    TFeatureSetDefinition(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind) : cpu_(cpu), processor_(processor) {
        // The style has to be known before the second layer of rows can be chosen.
        style_ = cpu.Processors(processor)->Vendor()->FeatureStyle();
        // Common rows go first so that a style row can replace one at the same bit. In the
        // extended set, style 2 puts MP over CLFSH at bit 19, and style 3 puts MMX+ over FXSR at
        // bit 24.
        Lay(0, kind);
        if (style_ != 0) Lay(style_, kind);
        // Counting filled slots after both layers counts a replaced row once. The extended set has
        // 19 common rows; style 2 adds five new slots and replaces one, which makes 24.
        for (const auto& slot : slots_)
            if (slot) ++count_;
    }
    int Count() const { return count_; }
    // Both an empty slot and a bit of 32 or more give no row, so callers need no range check of
    // their own.
    std::optional<std::size_t> RowAt(std::uint32_t bit) const { return bit < 32 ? slots_[bit] : std::nullopt; }

    // Finds the slot for a name in any letter case. A few vendor, family and model combinations
    // have a fixed position that wins over the search; otherwise the lowest slot holding the name
    // is taken, and kNoBit means there is none.
    std::uint8_t BitOf(std::string_view mnemonic) const {
        const std::string name = base::UpperAscii(mnemonic);
        std::uint8_t result = kNoBit;
        if (style_ == 2 || style_ == 3) {
            if (name == "MMX+") {
                if (Vendor() == vcAmd) result = 22;
                if (Vendor() == vcCyrix) result = 24;
            }
            if (name == "PGE" && Vendor() == vcAmd && Family() == 5 && Model() == 0) result = 9;
            if (name == "SEP" && Vendor() == vcAmd && Family() == 6) result = 10;
        }
        // The fixed positions are 9, 10, 22 and 24, so only the initial 255 passes this test and
        // starts the search.
        if (result > 48) {
            for (std::uint8_t bit = 0; bit < 32; ++bit) {
                // An empty slot compares as an empty text. An empty request therefore finds the
                // first empty slot, which Feature turns into the unknown feature.
                const std::string_view held = slots_[bit] ? FeatureTable()[*slots_[bit]].Mnemonic : std::string_view{};
                if (held == name) return bit;
            }
        }
        return result;
    }

private:
    const TCpuFacade& cpu_;
    void Lay(std::uint8_t style, std::uint8_t kind) {
        const auto& table = FeatureTable();
        // Stores the row's index, not the row. When two rows of one style and kind share a bit,
        // the later one stays.
        for (std::size_t r = 0; r < table.size(); ++r)
            if (table[r].VendorStyle == style && InSet(table[r], kind)) slots_[table[r].BitIndex] = r;
    }
    std::uint8_t Vendor() const { return cpu_.Processors(processor_)->Vendor()->Vendor(); }
    std::uint32_t Family() const { return cpu_.Processors(processor_)->Signature()->Family()->Value()->Value(); }
    std::uint32_t Model() const { return cpu_.Processors(processor_)->Signature()->Model()->Value()->Value(); }

    std::uint8_t processor_;
    std::uint8_t style_ = 0;
    std::array<std::optional<std::size_t>, 32> slots_{};
    int count_ = 0;
};

class TUnknownFeature final : public ICpuFeature {
public:
    std::uint8_t Bit() const override { return kNoBit; }
    std::string Mnemonic() const override { return "RES"; }
    std::string Description() const override { return "Reserved or unused"; }
    Ref<ICpuBoolean> Available() const override { return MakeBoolean(false); }
};

class TCpuFeature final : public ICpuFeature {
public:
    TCpuFeature(const TCpuFacade& cpu, std::uint8_t processor, std::size_t row, std::uint8_t kind) : cpu_(cpu), processor_(processor), row_(row), kind_(kind) {}
    std::uint8_t Bit() const override { return static_cast<std::uint8_t>(Row().BitIndex); }
    std::string Mnemonic() const override { return std::string(Row().Mnemonic); }
    std::string Description() const override { return std::string(Row().Description); }
    Ref<ICpuBoolean> Available() const override {
        // Both standard kinds use leaf 1 and differ only in the register read below; the other two
        // kinds have a leaf each.
        const std::uint32_t leaf = kind_ == fkExtended ? 0x80000001U : kind_ == fkPowerManagement ? 0x80000007U : 1U;
        const auto read = MakeCpuid(cpu_, processor_, leaf, 1);
        // An unsupported leaf has no register worth testing, so the feature counts as absent.
        if (!read->Available()->Value()) return MakeBoolean(false);
        const auto reg = kind_ == fkStandardEcx ? read->Ecx() : read->Edx();
        return reg->Bit(Row().BitIndex % 32);
    }

private:
    const TCpuFacade& cpu_;
    const TFeatureDetail& Row() const { return FeatureTable()[row_]; }
    std::uint8_t processor_;
    std::size_t row_;
    std::uint8_t kind_;
};

class TCpuFeatureSet final : public ICpuFeatureSet {
public:
    TCpuFeatureSet(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind)
        : cpu_(cpu), processor_(processor), kind_(kind), definition_(cpu, processor, kind) {}
    // Compares the highest supported leaf with the one the set needs. A highest extended leaf of
    // 0x80000006 makes the extended set available but not power management.
    Ref<ICpuBoolean> Available() const override {
        const auto cpuid = cpu_.Processors(processor_)->Cpuid();
        switch (kind_) {
        case fkStandard:
        case fkStandardEcx: return MakeBoolean(cpuid->Standard()->HighestLeaf()->Value() >= 1);
        case fkExtended: return MakeBoolean(cpuid->Extended()->HighestLeaf()->Value() >= 0x80000001U);
        case fkPowerManagement: return MakeBoolean(cpuid->Extended()->HighestLeaf()->Value() >= 0x80000007U);
        default: return MakeBoolean(false);
        }
    }
    // Counts the slots that have a row, not the features the processor has.
    Ref<ICpuNumber> Count() const override {
        return MakeNumber(Available()->Value() ? static_cast<std::uint32_t>(definition_.Count()) : 0);
    }
    // Does not look at the set's own availability: a set the processor lacks still hands out its
    // rows, and each of them then reports itself unavailable.
    Ref<ICpuFeature> Feature(std::uint32_t bit) const override {
        const auto row = definition_.RowAt(bit);
        if (!row) return MakeUnknownFeature();
        return MakeFeature(cpu_, processor_, *row, kind_);
    }
    Ref<ICpuFeature> FeatureByName(std::string_view mnemonic) const override {
        const std::uint8_t bit = definition_.BitOf(mnemonic);
        return bit == kNoBit ? MakeUnknownFeature() : Feature(bit);
    }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
    std::uint8_t kind_;
    TFeatureSetDefinition definition_;
};

class TProcessorFeatures final : public IProcessorFeatures {
public:
    TProcessorFeatures(const TCpuFacade& cpu, std::uint8_t processor) : cpu_(cpu), processor_(processor) {}
    Ref<ICpuFeatureSet> Standard() const override { return MakeFeatureSet(cpu_, processor_, fkStandard); }
    Ref<ICpuFeatureSet> StandardEcx() const override { return MakeFeatureSet(cpu_, processor_, fkStandardEcx); }
    Ref<ICpuFeatureSet> Extended() const override { return MakeFeatureSet(cpu_, processor_, fkExtended); }
    Ref<ICpuFeatureSet> PowerManagement() const override { return MakeFeatureSet(cpu_, processor_, fkPowerManagement); }
    // Chooses the set from the table alone: the first row with the name decides, and its lowest
    // kind wins. PSE with mask 0x0A is looked up in the standard set, NX with mask 0x08 in the
    // extended one.
    Ref<ICpuFeature> FeatureByName(std::string_view mnemonic) const override {
        const std::string name = base::UpperAscii(mnemonic);
        std::uint8_t kind = 0;
        for (const auto& row : FeatureTable()) {
            if (row.Mnemonic != name) continue;
            for (std::uint8_t k = 1; k <= 4 && kind == 0; ++k)
                if (InSet(row, k)) kind = k;
            // Stops at the first row with this name even if later rows name other sets.
            break;
        }
        // For a name no row has, kind is still 0 and the set is empty, so the answer is the
        // unknown feature.
        return MakeFeatureSet(cpu_, processor_, kind)->FeatureByName(name);
    }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
};

}  // namespace

Ref<ICpuFeatureSet> MakeFeatureSet(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind) {
    return std::make_shared<TCpuFeatureSet>(cpu, processor, kind);
}
Ref<ICpuFeature> MakeFeature(const TCpuFacade& cpu, std::uint8_t processor, std::size_t row, std::uint8_t kind) {
    return std::make_shared<TCpuFeature>(cpu, processor, row, kind);
}
Ref<ICpuFeature> MakeUnknownFeature() { return std::make_shared<TUnknownFeature>(); }
Ref<IProcessorFeatures> MakeProcessorFeatures(const TCpuFacade& cpu, std::uint8_t processor) {
    return std::make_shared<TProcessorFeatures>(cpu, processor);
}

}  // namespace bw::cpu
