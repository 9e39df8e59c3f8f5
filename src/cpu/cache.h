// The caches of one logical processor, by descriptor bytes or by the extended-leaf registers.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cpu/values.h"

namespace bw::cpu {

enum TCacheKind : std::uint8_t { ckCode = 0, ckData = 1, ckUnified = 2, ckLevel2 = 3, ckLevel3 = 4, ckTrace = 5 };

enum TCacheAssociativity : std::uint8_t {
    caNone = 0, caDirect = 1, ca2Way = 2, ca4Way = 3, ca8Way = 4, ca16Way = 5, caFull = 6,
};

struct AssociativityInfo {
    std::string_view Text;
    std::uint32_t AmdCode;  // the code in the extended-leaf encoding
};
const AssociativityInfo& AssociativityOf(std::uint8_t associativity);

struct CacheDescriptorRow {
    std::uint8_t Descriptor;
    std::uint8_t Kind;
    std::uint8_t Associativity;
    std::uint32_t SizeKiB;
    std::uint32_t LineSize;
};
std::span<const CacheDescriptorRow> DescriptorTable();

class ICpuCacheAssociativity {
public:
    virtual ~ICpuCacheAssociativity() = default;
    virtual Ref<ICpuNumber> AmdCode() const = 0;
    virtual std::string AsText() const = 0;
};

class ICpuCacheDescriptors {
public:
    virtual ~ICpuCacheDescriptors() = default;
    virtual std::uint32_t Descriptor(int position) const = 0;  // positions 1 to 16, else 0
    virtual Ref<ICpuBoolean> HasDescriptor(std::uint32_t value) const = 0;
};

class ICpuCache {
public:
    virtual ~ICpuCache() = default;
    virtual Ref<ICpuCacheAssociativity> Associativity() const = 0;
    virtual Ref<ICpuBoolean> Available() const = 0;
    virtual Ref<ICpuNumber> LineSize() const = 0;
    virtual Ref<ICpuNumber> Size() const = 0;
};

class ICpuSegmentedCache {
public:
    virtual ~ICpuSegmentedCache() = default;
    virtual Ref<ICpuCache> Code() const = 0;
    virtual Ref<ICpuCache> Data() const = 0;
    virtual Ref<ICpuCache> Unified() const = 0;
};

class IProcessorCache {
public:
    virtual ~IProcessorCache() = default;
    virtual Ref<ICpuSegmentedCache> Level1() const = 0;
    virtual Ref<ICpuCache> Level2() const = 0;
    virtual Ref<ICpuCache> Level3() const = 0;
    virtual Ref<ICpuCache> Trace() const = 0;
};

Ref<ICpuCacheAssociativity> MakeCacheAssociativity(std::uint8_t associativity);
Ref<ICpuCacheDescriptors> MakeCacheDescriptors(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind);
Ref<ICpuCache> MakeCache(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind, bool extended_method);
Ref<IProcessorCache> MakeProcessorCache(const TCpuFacade& cpu, std::uint8_t processor);
// Whether the processor's cache method can tell this kind at all: the extended-leaf registers hold
// only the level-1 code and data caches and the level-2 cache, so an absent level 3 there is
// unknown rather than none.
bool CacheMethodReports(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t kind);

}  // namespace bw::cpu
