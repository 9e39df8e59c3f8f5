/*
 * Works out size, line size and associativity of a logical processor's caches from CPUID, by one
 * of two methods. The vendor's cache style, read when the processor's cache object is built, picks
 * the method and is handed down to MakeCache. One method spreads the registers into 16 descriptor
 * bytes and looks them up in the shared table; the other cuts bit fields out of leaf 0x80000005 or
 * 0x80000006. Either way a cache object captures its registers on construction, and its getters
 * work from that copy. Several objects keep a reference to the facade, which must outlive them.
 */
#include "cpu/cache.h"

#include <optional>

#include "cpu/cpuid.h"
#include "cpu/facade.h"

namespace bw::cpu {
namespace {

class TCpuCacheAssociativity final : public ICpuCacheAssociativity {
public:
    explicit TCpuCacheAssociativity(std::uint8_t value) : value_(value) {}
    Ref<ICpuNumber> AmdCode() const override { return MakeNumber(AssociativityOf(value_).AmdCode); }
    std::string AsText() const override { return std::string(AssociativityOf(value_).Text); }

private:
    std::uint8_t value_;
};

class TCpuCacheDescriptors final : public ICpuCacheDescriptors {
public:
    TCpuCacheDescriptors(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind) {
        Ref<ICpuid> read;
        if (cpu.Processors(processor)->Vendor()->Vendor() == vcIntel) {
            // The lowest EAX byte of leaf 2 says how many times the leaf must be executed, so it
            // is read once for the count and then again that many times; only the last execution's
            // registers are kept.
            const auto first = MakeCpuid(cpu, processor, 2, 1);
            read = MakeCpuid(cpu, processor, 2, static_cast<std::int32_t>(first->Eax()->Value() & 0xFF));
        } else {
            // Level-1 kinds and the trace cache take their bytes from leaf 0x80000005, the level-2
            // and level-3 kinds from 0x80000006.
            const bool level1 = kind == ckCode || kind == ckData || kind == ckUnified || kind == ckTrace;
            read = MakeCpuid(cpu, processor, level1 ? 0x80000005U : 0x80000006U, 1);
        }
        const std::array<std::uint32_t, 4> registers{read->Eax()->Value(), read->Ebx()->Value(),
                                                     read->Ecx()->Value(), read->Edx()->Value()};
        for (std::size_t r = 0; r < registers.size(); ++r) {
            if ((registers[r] >> 31) != 0) continue;  // bit 31 set: the register holds no descriptors
            // Lowest byte first: EAX fills positions 1 to 4, EBX 5 to 8, ECX 9 to 12 and EDX 13 to
            // 16. With EBX = 0x00004366, position 5 is 0x66 and position 6 is 0x43. A skipped
            // register leaves four zeros, which match no table row.
            for (std::size_t b = 0; b < 4; ++b) bytes_[r * 4 + b] = (registers[r] >> (8 * b)) & 0xFF;
        }
    }
    std::uint32_t Descriptor(int position) const override {
        return position >= 1 && position <= 16 ? bytes_[static_cast<std::size_t>(position - 1)] : 0;
    }
    Ref<ICpuBoolean> HasDescriptor(std::uint32_t value) const override {
        for (const std::uint32_t b : bytes_)
            if (b == value) return MakeBoolean(true);
        return MakeBoolean(false);
    }

private:
    std::array<std::uint32_t, 16> bytes_{};
};

class TCacheByDescriptor final : public ICpuCache {
public:
    TCacheByDescriptor(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind)
        : kind_(kind), descriptors_(MakeCacheDescriptors(cpu, processor, kind)) {}
    Ref<ICpuCacheAssociativity> Associativity() const override {
        const auto row = Match();
        // Both no row and a row of size 0 give caNone, which keeps this in step with Available,
        // false in the same two cases.
        return MakeCacheAssociativity(row && row->SizeKiB != 0 ? row->Associativity : std::uint8_t{caNone});
    }
    Ref<ICpuBoolean> Available() const override { return MakeBoolean(SizeBytes() != 0); }
    Ref<ICpuNumber> LineSize() const override {
        const auto row = Match();
        return MakeNumber(row && row->SizeKiB != 0 ? row->LineSize : 0);
    }
    Ref<ICpuNumber> Size() const override { return MakeNumber(SizeBytes()); }

private:
    // The scan goes on after a hit because a later row overrides an earlier one. With bytes 0x40
    // and 0x43 the level-2 result is the 0x43 row, 512 KiB with 32-byte lines; for level 3 the
    // 0x40 row is the last of its kind and wins over a row with a size.
    std::optional<CacheDescriptorRow> Match() const {
        std::optional<CacheDescriptorRow> last;
        for (const auto& row : DescriptorTable())
            if (row.Kind == kind_ && descriptors_->HasDescriptor(row.Descriptor)->Value()) last = row;
        return last;
    }
    std::uint32_t SizeBytes() const {
        const auto row = Match();
        return row ? row->SizeKiB * 1024 : 0;
    }
    std::uint8_t kind_;
    Ref<ICpuCacheDescriptors> descriptors_;
};

class TCacheByExtendedCpuid final : public ICpuCache {
public:
    TCacheByExtendedCpuid(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind)
        : cpu_(cpu), processor_(processor), kind_(kind), leaf_(MakeCpuid(cpu, processor, LeafOf(kind), 1)) {}
    Ref<ICpuCacheAssociativity> Associativity() const override {
        // Past this check the kind is code, data or level 2, since the other kinds have size 0;
        // the table search at the end is therefore reached only for level 2.
        if (SizeBytes() == 0) return MakeCacheAssociativity(caNone);
        const std::uint32_t e = leaf_->Edx()->Value(), c = leaf_->Ecx()->Value();
        std::uint32_t v = 0;
        if (kind_ == ckCode) return MakeCacheAssociativity(Level1Ways((e >> 16) & 0xFF));
        if (kind_ == ckData) return MakeCacheAssociativity(Level1Ways((c >> 16) & 0xFF));
        if (kind_ == ckLevel2) {
            v = (c >> 12) & 0xF;
            const auto info = cpu_.Processors(processor_);
            // For an AMD processor of family 6 the code read from ECX is replaced by 0x8, the
            // 16-way code, whatever the register says.
            if (info->Vendor()->Vendor() == vcAmd && info->Signature()->Family()->Value()->Value() == 6) v = 0x8;
        }
        // Turns the register's code back into the enum by searching the table: 0x6 gives ca8Way. A
        // code without a row, such as 0x3, ends as caNone.
        for (std::uint8_t a = caNone; a <= caFull; ++a)
            if (AssociativityOf(a).AmdCode == v) return MakeCacheAssociativity(a);
        return MakeCacheAssociativity(caNone);
    }
    Ref<ICpuBoolean> Available() const override { return MakeBoolean(SizeBytes() != 0); }
    Ref<ICpuNumber> LineSize() const override {
        if (SizeBytes() == 0) return MakeNumber(0);
        if (kind_ == ckCode) return MakeNumber(leaf_->Edx()->Value() & 0xFF);
        if (kind_ == ckData || kind_ == ckLevel2) return MakeNumber(leaf_->Ecx()->Value() & 0xFF);
        return MakeNumber(0);
    }
    Ref<ICpuNumber> Size() const override { return MakeNumber(SizeBytes()); }

private:
    const TCpuFacade& cpu_;
    // The level-1 fields count the ways themselves (0xFF fully associative), unlike the level-2
    // field's codes.
    static std::uint8_t Level1Ways(std::uint32_t field) {
        switch (field) {
        case 0x01: return caDirect;
        case 0x02: return ca2Way;
        case 0x04: return ca4Way;
        case 0x08: return ca8Way;
        case 0x10: return ca16Way;
        case 0xFF: return caFull;
        default: return caNone;
        }
    }
    static std::uint32_t LeafOf(std::uint8_t kind) {
        if (kind == ckCode || kind == ckData) return 0x80000005U;
        if (kind == ckLevel2) return 0x80000006U;
        return 0x80000099U;  // counted in the standard range and never available: zero registers
    }
    // Level 1 keeps its KiB in the top byte: ECX = 0x40020140 is 64 KiB, 2-way, with 64-byte
    // lines. Level 2 uses the upper 16 bits, so 0x02006140 is 512 KiB; for Centaur only the top
    // byte is the size, and the same register would give 2 KiB.
    std::uint32_t SizeBytes() const {
        const std::uint32_t e = leaf_->Edx()->Value(), c = leaf_->Ecx()->Value();
        switch (kind_) {
        case ckCode: return (e >> 24) * 1024;
        case ckData: return (c >> 24) * 1024;
        case ckLevel2:
            if (cpu_.Processors(processor_)->Vendor()->Vendor() == vcCentaur) return (c >> 24) * 1024;
            return (c >> 16) * 1024;
        default: return 0;
        }
    }
    std::uint8_t processor_;
    std::uint8_t kind_;
    Ref<ICpuid> leaf_;
};

class TCpuSegmentedCache final : public ICpuSegmentedCache {
public:
    TCpuSegmentedCache(const TCpuFacade& cpu, std::uint8_t processor, bool extended) : cpu_(cpu), processor_(processor), extended_(extended) {}
    Ref<ICpuCache> Code() const override { return MakeCache(cpu_, processor_, ckCode, extended_); }
    Ref<ICpuCache> Data() const override { return MakeCache(cpu_, processor_, ckData, extended_); }
    Ref<ICpuCache> Unified() const override { return MakeCache(cpu_, processor_, ckUnified, extended_); }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
    bool extended_;
};

class TProcessorCache final : public IProcessorCache {
public:
    TProcessorCache(const TCpuFacade& cpu, std::uint8_t processor)
        : cpu_(cpu), processor_(processor), extended_(cpu.Processors(processor)->Vendor()->CacheStyle() == 1) {}
    Ref<ICpuSegmentedCache> Level1() const override { return std::make_shared<TCpuSegmentedCache>(cpu_, processor_, extended_); }
    Ref<ICpuCache> Level2() const override { return MakeCache(cpu_, processor_, ckLevel2, extended_); }
    Ref<ICpuCache> Level3() const override { return MakeCache(cpu_, processor_, ckLevel3, extended_); }
    Ref<ICpuCache> Trace() const override { return MakeCache(cpu_, processor_, ckTrace, extended_); }

private:
    const TCpuFacade& cpu_;
    std::uint8_t processor_;
    bool extended_;
};

}  // namespace

Ref<ICpuCacheAssociativity> MakeCacheAssociativity(std::uint8_t associativity) {
    return std::make_shared<TCpuCacheAssociativity>(associativity);
}
Ref<ICpuCacheDescriptors> MakeCacheDescriptors(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind) {
    return std::make_shared<TCpuCacheDescriptors>(cpu, processor, kind);
}
// The flag has to follow the vendor's cache style, as in TProcessorCache: the extended method
// gives size 0 for the unified, level-3 and trace kinds, so those would look absent on a processor
// that lists them by descriptor.
Ref<ICpuCache> MakeCache(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind, bool extended_method) {
    if (extended_method) return std::make_shared<TCacheByExtendedCpuid>(cpu, processor, kind);
    return std::make_shared<TCacheByDescriptor>(cpu, processor, kind);
}
Ref<IProcessorCache> MakeProcessorCache(const TCpuFacade& cpu, std::uint8_t processor) { return std::make_shared<TProcessorCache>(cpu, processor); }

bool CacheMethodReports(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind) {
    if (cpu.Processors(processor)->Vendor()->CacheStyle() != 1) return true;  // descriptors name every kind
    return kind == ckCode || kind == ckData || kind == ckLevel2;
}

}  // namespace bw::cpu
