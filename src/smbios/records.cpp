// Derived and decoded accessors of the typed records.
#include "smbios/code_texts.h"
#include "smbios/records_devices.h"
#include "smbios/records_memory.h"
#include "smbios/records_platform.h"
#include "smbios/records_processor.h"

namespace bw::smbios {

std::string_view TEnclosureInformation::ChassisTypeText() const {
    // Bit 7 is the lock flag, not part of the type: 0x83 becomes 3, Desktop, while unmasked it
    // would read Unknown.
    return ChassisTypeName(ChassisType() & 0x7F);
}

std::string_view TProcessorInformation::ProcessorUpgradeText() const {
    return ProcessorUpgradeName(ProcessorUpgrade());
}

std::int64_t TCacheInformation::InstalledSizeKB() const {
    const std::uint16_t v = InstalledSize();
    // Bit 15 selects units of 64 KB instead of 1 KB: 0x8010 is 16 units, 1024 KB, and 0x0200 is
    // 512 KB.
    const std::int64_t unit = (v & 0x8000) ? 64 : 1;
    return static_cast<std::int64_t>(v & 0x7FFF) * unit;
}

std::string_view TPhysicalMemoryArrayInformation::ErrorCorrectionText() const {
    return MemoryErrorCorrectionName(MemoryErrorCorrection());
}

std::int32_t TMemoryDeviceInformation::SizeMB() const {
    // The word holds a size in one of two units or a special value. 0x7FFF refers to the extended
    // field and must be tested before the plain return, or it would pass for 32767 MB.
    const std::uint16_t size = DeviceSize();
    if (size == 0) return 0;                                             // empty slot
    // Bit 31 of the extended size is reserved; keeping it out keeps the size from turning negative.
    if (size == 0x7FFF) return static_cast<std::int32_t>(ExtendedSize() & 0x7FFFFFFF);
    // 0x8800 is 2048 KB and gives 2; less than 1024 KB gives 0, the same result as an empty slot.
    if (size & 0x8000) return (size & 0x7FFF) / 1024;  // kilobytes, rounded down
    return size;
}

std::string_view TSystemSlotInformation::SlotTypeText() const { return SlotTypeName(SlotType()); }
std::string_view TSystemSlotInformation::SlotDataBusWidthText() const {
    return SlotDataBusWidthName(SlotDataBusWidth());
}
std::string_view TSystemSlotInformation::CurrentUsageText() const {
    return SlotCurrentUsageName(CurrentUsage());
}

std::string_view TBatteryInformation::DeviceChemistryText() const {
    return BatteryChemistryName(DeviceChemistry());
}

}  // namespace bw::smbios
