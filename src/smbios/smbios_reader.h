// The SMBIOS reader: one copy of the firmware's structure table, walked into an entry table, with a
// typed record for every structure of the supported types. Built once, read-only afterwards.
// Records and the texts they hand out point into the reader's block: valid while the reader lives.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "smbios/records_devices.h"
#include "smbios/records_memory.h"
#include "smbios/records_platform.h"
#include "smbios/records_processor.h"
#include "smbios/records_view.h"
#include "smbios/smbios_table.h"

namespace bw::platform { class SmbiosSource; }

namespace bw::smbios {

using ArrBaseBoardInfo = std::vector<TBaseBoardInformation>;
using ArrEnclosureInfo = std::vector<TEnclosureInformation>;
using ArrProcessorInfo = std::vector<TProcessorInformation>;
using ArrCacheInfo = std::vector<TCacheInformation>;
using ArrPortConnectorInfo = std::vector<TPortConnectorInformation>;
using ArrSystemSlotInfo = TRecordsView<TSystemSlotInformation>;  // made as read: tables hold them by the million
using ArrOEMStringsInfo = std::vector<TOEMStringsInformation>;
using ArrBIOSLanguageInfo = std::vector<TBIOSLanguageInformation>;
using ArrSystemConfInfo = std::vector<TSystemConfInformation>;
using ArrPhysicalMemoryArrayInfo = std::vector<TPhysicalMemoryArrayInformation>;
using ArrMemoryDeviceInfo = std::vector<TMemoryDeviceInformation>;
using ArrBatteryInfo = std::vector<TBatteryInformation>;
using ArrMemoryArrayMappedAddressInfo = std::vector<TMemoryArrayMappedAddressInformation>;
using ArrMemoryDeviceMappedAddressInfo = std::vector<TMemoryDeviceMappedAddressInformation>;
using ArrBuiltInPointingDeviceInfo = std::vector<TBuiltInPointingDeviceInformation>;
using ArrVoltageProbeInfo = std::vector<TVoltageProbeInformation>;
using ArrCoolingDeviceInfo = std::vector<TCoolingDeviceInformation>;
using ArrTemperatureProbeInfo = std::vector<TTemperatureProbeInformation>;
using ArrElectricalCurrentProbeInfo = std::vector<TElectricalCurrentProbeInformation>;
using ArrOnBoardSystemInfo = std::vector<TOnBoardSystemInformation>;
using ArrMemoryControllerInfo = std::vector<TMemoryControllerInformation>;
using ArrMemoryModuleInfo = std::vector<TMemoryModuleInformation>;
using ArrGroupAssociationsInfo = std::vector<TGroupAssociationsInformation>;

// How much a reader builds: the typed records and per-type lookups, or only the entry table (a
// reader for listing the structures; its per-type lookups and record collections stay empty).
enum class ReaderDepth : std::uint8_t { Records, Walk };

class TSmbiosReader {
public:
    // No table: version 0.0, no structures, BiosInfo and SysInfo without a structure.
    TSmbiosReader();
    // From a raw-SMBIOS block: calling method, major, minor, DMI revision, 32-bit table length
    // (little-endian), then the table. A block shorter than its header is no table; a table shorter
    // than the length names is taken as far as it goes, one longer is cut to it.
    explicit TSmbiosReader(std::span<const std::uint8_t> raw_block, ReaderDepth depth = ReaderDepth::Records);
    // The same, keeping the block it is given as its own (no copy of the table is made).
    explicit TSmbiosReader(std::vector<std::uint8_t>&& raw_block, ReaderDepth depth = ReaderDepth::Records);
    // Asks the platform once. Never throws for want of a table: a failing source gives an empty reader.
    explicit TSmbiosReader(platform::SmbiosSource& source, ReaderDepth depth = ReaderDepth::Records);

    TSmbiosReader(const TSmbiosReader&) = delete;
    TSmbiosReader& operator=(const TSmbiosReader&) = delete;
    TSmbiosReader(TSmbiosReader&&) noexcept = default;  // records keep pointing at the same block
    TSmbiosReader& operator=(TSmbiosReader&&) noexcept = default;
    ~TSmbiosReader() = default;

    // Acquisition.
    std::uint8_t CallingMethod() const { return header_[0]; }
    std::uint8_t SMBIOSMajorVersion() const { return header_[1]; }
    std::uint8_t SMBIOSMinorVersion() const { return header_[2]; }
    std::uint8_t DmiRevision() const { return header_[3]; }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(block_.size()); }
    std::span<const std::uint8_t> SMBiosData() const { return block_; }
    // "major.minor", decimal: 2.7, 3.0; 0.0 for an empty reader.
    std::string SMBiosVersionText() const;

    // Entry table.
    const ArrSmbiosTableEntry& TableEntries() const { return entries_; }
    std::int32_t CountStructures(std::uint8_t type) const;
    // Offset of the first structure of `type` whose offset is greater than `after`; -1 when none.
    // From after = -1, feeding each answer back enumerates the type in table order.
    std::int32_t NextStructureOffset(std::uint8_t type, std::int32_t after) const;
    // String `number` of the structure at `offset` ("" for 0 or a number the set does not hold).
    std::string_view StructureString(std::int32_t offset, std::uint8_t number) const;

    // Records. BiosInfo and SysInfo always exist (bound to the first structure of their type, if any);
    // the collections hold every structure of their type in table order.
    const TBiosInformation& BiosInfo() const { return bios_; }
    const TSystemInformation& SysInfo() const { return system_; }
    const ArrBaseBoardInfo& BaseBoardInfo() const { return base_boards_; }
    const ArrEnclosureInfo& EnclosureInfo() const { return enclosures_; }
    const ArrProcessorInfo& ProcessorInfo() const { return processors_; }
    const ArrCacheInfo& CacheInfo() const { return caches_; }
    const ArrPortConnectorInfo& PortConnectorInfo() const { return ports_; }
    ArrSystemSlotInfo SystemSlotInfo() const { return {block_, entries_, by_type_[TSystemSlotInformation::kType]}; }
    const ArrOEMStringsInfo& OEMStringsInfo() const { return oem_strings_; }
    const ArrBIOSLanguageInfo& BIOSLanguageInfo() const { return bios_languages_; }
    const ArrSystemConfInfo& SystemConfInfo() const { return system_conf_; }
    const ArrPhysicalMemoryArrayInfo& PhysicalMemoryArrayInfo() const { return memory_arrays_; }
    const ArrMemoryDeviceInfo& MemoryDeviceInfo() const { return memory_devices_; }
    const ArrBatteryInfo& BatteryInfo() const { return batteries_; }
    const ArrMemoryArrayMappedAddressInfo& MemoryArrayMappedAddressInfo() const { return array_maps_; }
    const ArrMemoryDeviceMappedAddressInfo& MemoryDeviceMappedAddressInfo() const { return device_maps_; }
    const ArrBuiltInPointingDeviceInfo& BuiltInPointingDeviceInfo() const { return pointing_; }
    const ArrVoltageProbeInfo& VoltageProbeInfo() const { return voltage_probes_; }
    const ArrCoolingDeviceInfo& CoolingDeviceInfo() const { return cooling_; }
    const ArrTemperatureProbeInfo& TemperatureProbeInfo() const { return temperature_probes_; }
    const ArrElectricalCurrentProbeInfo& ElectricalCurrentProbeInfo() const { return current_probes_; }
    const ArrOnBoardSystemInfo& OnBoardSystemInfo() const { return on_board_; }
    const ArrMemoryControllerInfo& MemoryControllerInfo() const { return memory_controllers_; }
    const ArrMemoryModuleInfo& MemoryModuleInfo() const { return memory_modules_; }
    const ArrGroupAssociationsInfo& GroupAssociationsInfo() const { return group_associations_; }

    // Presence. Memory devices have none: callers check MemoryDeviceInfo().size().
    bool HasBaseBoardInfo() const { return !base_boards_.empty(); }
    bool HasBatteryInfo() const { return !batteries_.empty(); }
    bool HasMemoryControllerInfo() const { return !memory_controllers_.empty(); }
    bool HasPhysicalMemoryArrayInfo() const { return !memory_arrays_.empty(); }
    bool HasProcessorInfo() const { return !processors_.empty(); }
    bool HasSystemSlotInfo() const { return !by_type_[TSystemSlotInformation::kType].empty(); }

private:
    void Build(ReaderDepth depth);
    // Every structure of the record's own type, in table order.
    template <class Record>
    void Collect(std::vector<Record>& out) const;

    std::array<std::uint8_t, 4> header_{};
    std::vector<std::uint8_t> block_;
    ArrSmbiosTableEntry entries_;
    // Entry-table indices of each type, in table order: keeps the per-type lookups linear overall.
    std::array<std::vector<std::int32_t>, 256> by_type_;

    TBiosInformation bios_;
    TSystemInformation system_;
    ArrBaseBoardInfo base_boards_;
    ArrEnclosureInfo enclosures_;
    ArrProcessorInfo processors_;
    ArrCacheInfo caches_;
    ArrPortConnectorInfo ports_;
    ArrOEMStringsInfo oem_strings_;
    ArrBIOSLanguageInfo bios_languages_;
    ArrSystemConfInfo system_conf_;
    ArrPhysicalMemoryArrayInfo memory_arrays_;
    ArrMemoryDeviceInfo memory_devices_;
    ArrBatteryInfo batteries_;
    ArrMemoryArrayMappedAddressInfo array_maps_;
    ArrMemoryDeviceMappedAddressInfo device_maps_;
    ArrBuiltInPointingDeviceInfo pointing_;
    ArrVoltageProbeInfo voltage_probes_;
    ArrCoolingDeviceInfo cooling_;
    ArrTemperatureProbeInfo temperature_probes_;
    ArrElectricalCurrentProbeInfo current_probes_;
    ArrOnBoardSystemInfo on_board_;
    ArrMemoryControllerInfo memory_controllers_;
    ArrMemoryModuleInfo memory_modules_;
    ArrGroupAssociationsInfo group_associations_;
};

}  // namespace bw::smbios
