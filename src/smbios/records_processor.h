// Records of the processor and its caches, and the old memory controller and module structures.
#pragma once
#include <cstdint>

#include "smbios/smbios_structure.h"

namespace bw::smbios {

// Type 7.
class TCacheInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 7;
    // Bit 15: granularity (0: 1 KB, 1: 64 KB); bits 14..0: size in those units.
    std::uint16_t InstalledSize() const { return Field16(0x09); }
    std::int64_t InstalledSizeKB() const;
};

// Type 4. Not the processor facade's class of the same name: this one is the SMBIOS structure.
class TProcessorInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 4;
    std::uint8_t SocketDesignation() const { return Field8(0x04); }
    std::uint16_t MaxSpeed() const { return Field16(0x14); }      // MHz
    std::uint16_t CurrentSpeed() const { return Field16(0x16); }  // MHz
    std::uint8_t ProcessorUpgrade() const { return Field8(0x19); }
    std::uint16_t L1CacheHandle() const { return Field16(0x1A); }  // 0: none
    std::uint16_t L2CacheHandle() const { return Field16(0x1C); }
    std::uint16_t L3CacheHandle() const { return Field16(0x1E); }
    std::uint8_t SerialNumber() const { return Field8(0x20); }
    // Present in tables of version 2.5 and later (the report checks the version text).
    std::uint8_t CoreCount() const { return Field8(0x23); }
    std::uint8_t CoreEnabled() const { return Field8(0x24); }
    std::uint8_t ThreadCount() const { return Field8(0x25); }

    std::string_view SocketDesignationText() const { return FieldString(0x04); }
    std::string_view SerialNumberText() const { return FieldString(0x20); }
    std::string_view ProcessorUpgradeText() const;

    // The cache records named by the handles, owned by the same reader; nullptr when none matches.
    const TCacheInformation* L1CacheInfo() const { return l1_; }
    const TCacheInformation* L2CacheInfo() const { return l2_; }
    const TCacheInformation* L3CacheInfo() const { return l3_; }
    void LinkCaches(const TCacheInformation* l1, const TCacheInformation* l2,
                    const TCacheInformation* l3) {
        l1_ = l1;
        l2_ = l2;
        l3_ = l3;
    }

private:
    const TCacheInformation* l1_ = nullptr;
    const TCacheInformation* l2_ = nullptr;
    const TCacheInformation* l3_ = nullptr;
};

// Type 5.
class TMemoryControllerInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 5;
    std::uint8_t MaximumMemoryModuleSize() const { return Field8(0x08); }  // n: 2^n MB
    std::uint8_t NumberOfAssociatedMemorySlots() const { return Field8(0x0E); }
};

// Type 6.
class TMemoryModuleInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 6;
};

}  // namespace bw::smbios
