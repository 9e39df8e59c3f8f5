// The processor's model name: its brand text, or the vendor tables for processors without one.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cpu/values.h"

namespace bw::cpu {

class IProcessorName {
public:
    virtual ~IProcessorName() = default;
    virtual std::string Name() const = 0;
    virtual Ref<ICpuBoolean> FromLookup() const = 0;
};

class ICpuName {
public:
    virtual ~ICpuName() = default;
    virtual std::string Name() const = 0;
};

// One row of a vendor's family/model table; an empty name means the generic name.
struct NameRow {
    std::uint32_t Family;
    std::uint32_t Model;
    std::string_view Name;
};

// Intel names by brand index 0-15, before and from signature 0xF13 (empty: none).
struct BrandRow {
    std::string_view Before;
    std::string_view From;
};

std::span<const BrandRow> IntelBrandTable();
std::span<const NameRow> IntelFamilyModelTable();
std::span<const NameRow> AmdNameTable();
std::span<const NameRow> CyrixNameTable();
std::span<const NameRow> IdtNameTable();
std::span<const NameRow> NexGenNameTable();
std::span<const NameRow> UmcNameTable();
std::span<const NameRow> RiseNameTable();

// Leading and trailing characters of code 0 to 32 removed, inner runs kept; then the name ends at
// its first NUL (firmware leaves text behind one) and loses what trails at its new end.
std::string TrimBrand(std::string_view text);

Ref<IProcessorName> MakeProcessorName(const TCpuFacade& cpu, std::uint8_t processor);
// The brand text as the processor reports it (NUL characters included).
Ref<ICpuName> MakeNameDetect(const TCpuFacade& cpu, std::uint8_t processor);
// The table lookup of a vendor code (unknown codes get the generic "Unknown " name).
Ref<ICpuName> MakeNameLookup(const TCpuFacade& cpu, std::uint8_t processor, std::uint8_t vendor);

}  // namespace bw::cpu
