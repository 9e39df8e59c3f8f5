// Records of ports, slots, on-board devices, pointing devices, batteries and probes.
#pragma once
#include <cstdint>

#include "smbios/smbios_structure.h"

namespace bw::smbios {

// Type 9.
class TSystemSlotInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    // The reader groups structures by the type byte of their header and uses this constant to
    // choose the group these records are built from, so the two must agree.
    static constexpr std::uint8_t kType = 9;
    // This byte is a string number counted from 1, not text; 0 means no string, or a structure too
    // short to hold the field.
    std::uint8_t SlotDesignation() const { return Field8(0x04); }
    std::uint8_t SlotType() const { return Field8(0x05); }
    std::uint8_t SlotDataBusWidth() const { return Field8(0x06); }
    std::uint8_t CurrentUsage() const { return Field8(0x07); }
    // The byte at 0x04 gives a number, which is then looked up behind the formatted area. With
    // length 13 and number 1, the text starts 13 bytes after the structure's first byte.
    std::string_view SlotDesignationText() const { return FieldString(0x04); }
    std::string_view SlotTypeText() const;
    std::string_view SlotDataBusWidthText() const;
    std::string_view CurrentUsageText() const;
};

// Type 22.
class TBatteryInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 22;
    std::uint8_t ManufactureDate() const { return Field8(0x06); }
    // Needs a header length of at least 10 to cover offset 0x09; a shorter structure reads 0.
    std::uint8_t DeviceChemistry() const { return Field8(0x09); }
    std::string_view ManufactureDateText() const { return FieldString(0x06); }
    std::string_view DeviceChemistryText() const;
};

// Types 8, 10, 21, 26, 27, 28, 29: only the structure itself.
class TPortConnectorInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    // With no accessors of its own, the record gives its contents through the inherited RawData
    // and String.
    static constexpr std::uint8_t kType = 8;
};
class TOnBoardSystemInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 10;
};
class TBuiltInPointingDeviceInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 21;
};
class TVoltageProbeInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 26;
};
class TCoolingDeviceInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 27;
};
class TTemperatureProbeInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 28;
};
class TElectricalCurrentProbeInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 29;
};

}  // namespace bw::smbios
