// Records of the machine as a whole: BIOS, system, base board, enclosure and the string-only types.
#pragma once
#include "smbios/smbios_structure.h"

namespace bw::smbios {

// Type 0. The report reads its BIOS texts from elsewhere; the record only marks the structure.
class TBiosInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 0;
};

// Type 1.
class TSystemInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 1;
    std::uint8_t Manufacturer() const { return Field8(0x04); }
    std::uint8_t ProductName() const { return Field8(0x05); }
    std::uint8_t Version() const { return Field8(0x06); }
    std::uint8_t SerialNumber() const { return Field8(0x07); }
    std::string_view ManufacturerText() const { return FieldString(0x04); }
    std::string_view ProductNameText() const { return FieldString(0x05); }
    std::string_view VersionText() const { return FieldString(0x06); }
    std::string_view SerialNumberText() const { return FieldString(0x07); }
};

// Type 2.
class TBaseBoardInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 2;
    std::uint8_t Manufacturer() const { return Field8(0x04); }
    std::uint8_t Product() const { return Field8(0x05); }
    std::uint8_t Version() const { return Field8(0x06); }
    std::uint8_t SerialNumber() const { return Field8(0x07); }
    std::string_view ManufacturerText() const { return FieldString(0x04); }
    std::string_view ProductText() const { return FieldString(0x05); }
    std::string_view VersionText() const { return FieldString(0x06); }
    std::string_view SerialNumberText() const { return FieldString(0x07); }
};

// Type 3.
class TEnclosureInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 3;
    // Bit 7: chassis lock present; bits 6..0: chassis type code.
    std::uint8_t ChassisType() const { return Field8(0x05); }
    std::uint8_t Version() const { return Field8(0x06); }
    std::string_view VersionText() const { return FieldString(0x06); }
    std::string_view ChassisTypeText() const;  // lock bit cleared before the lookup
};

// Types 11, 12, 13, 14: only the structure itself.
class TOEMStringsInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 11;
};
class TSystemConfInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 12;
};
class TBIOSLanguageInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 13;
};
class TGroupAssociationsInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 14;
};

}  // namespace bw::smbios
