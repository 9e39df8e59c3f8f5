// Records of the memory arrays, their devices and their address maps.
#pragma once
#include <cstdint>

#include "smbios/smbios_structure.h"

namespace bw::smbios {

// Type 16.
class TPhysicalMemoryArrayInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 16;
    std::uint8_t MemoryErrorCorrection() const { return Field8(0x06); }
    std::uint32_t MaximumCapacity() const { return Field32(0x07); }  // KB
    std::string_view ErrorCorrectionText() const;
};

// Type 17.
class TMemoryDeviceInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 17;
    std::uint16_t PhysicalMemoryArrayHandle() const { return Field16(0x04); }  // 0: none
    std::uint16_t DataWidth() const { return Field16(0x0A); }                  // bits
    // 0: no module; 0x7FFF: see ExtendedSize; else bit 15 granularity (0 MB, 1 KB), bits 14..0 size.
    std::uint16_t DeviceSize() const { return Field16(0x0C); }
    std::uint8_t DeviceLocator() const { return Field8(0x10); }
    std::uint8_t MemoryType() const { return Field8(0x12); }
    std::uint16_t DeviceSpeed() const { return Field16(0x15); }  // MHz
    std::uint8_t Manufacturer() const { return Field8(0x17); }
    std::uint8_t SerialNumber() const { return Field8(0x18); }
    std::uint8_t PartNumber() const { return Field8(0x1A); }
    std::uint32_t ExtendedSize() const { return Field32(0x1C); }  // MB

    std::string_view DeviceLocatorText() const { return FieldString(0x10); }
    std::string_view ManufacturerText() const { return FieldString(0x17); }
    std::string_view SerialNumberText() const { return FieldString(0x18); }
    std::string_view PartNumberText() const { return FieldString(0x1A); }

    std::int32_t SizeMB() const;

    // The array record named by PhysicalMemoryArrayHandle, owned by the same reader; or nullptr.
    const TPhysicalMemoryArrayInformation* PhysicalMemoryArray() const { return array_; }
    void LinkArray(const TPhysicalMemoryArrayInformation* array) { array_ = array; }

private:
    const TPhysicalMemoryArrayInformation* array_ = nullptr;
};

// Types 19 and 20: only the structure itself.
class TMemoryArrayMappedAddressInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 19;
};
class TMemoryDeviceMappedAddressInformation : public TSmbiosStructure {
public:
    using TSmbiosStructure::TSmbiosStructure;
    static constexpr std::uint8_t kType = 20;
};

}  // namespace bw::smbios
