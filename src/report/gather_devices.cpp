// The facts of the memory, video adapter, expansion slot, disk and battery sections.
#include <cstdint>
#include <exception>
#include <string>

#include "platform/c_text.h"
#include "probes/memory_total.h"
#include "report/gather.h"
#include "report/text.h"
#include "smbios/code_texts.h"
#include "smbios/smbios_reader.h"

namespace bw::report {
namespace {

// Modules this small come from old tables whose speed, width and serial fields are not worth printing.
constexpr std::int32_t kDetailedModuleMB = 240;

// The display-device record holds 128 characters of device text; every source is read as that
// record is: up to the first zero, at most 128 characters.
constexpr std::size_t kAdapterTextMax = 128;

constexpr std::string_view kDeviceFolder = "/dev/";

MemoryModuleFacts Module(const smbios::TMemoryDeviceInformation& d, std::int32_t size) {
    MemoryModuleFacts module;
    module.locator = std::string(d.DeviceLocatorText());
    module.size_mb = size;
    module.memory_type_code = d.MemoryType();
    if (size > kDetailedModuleMB) {
        MemoryModuleDetail detail;
        if (d.DeviceSpeed() != 0) detail.speed_mhz = d.DeviceSpeed();
        detail.data_width_bits = d.DataWidth();
        const std::string s = Trim(d.SerialNumberText());
        if (!s.empty() && !IsPlaceholder(s, {"n/a", "sern"})) detail.serial = s;
        module.detail = detail;
    }
    const std::string maker = Trim(d.ManufacturerText());
    if (!maker.empty() && !IsPlaceholder(maker, {"n/a", "anuf"})) module.manufacturer = maker;
    const std::string part = Trim(d.PartNumberText());
    if (!part.empty() && part != "&" && !IsPlaceholder(part, {"n/a", "artn"})) module.part_number = part;
    return module;
}

SlotFacts Slot(const smbios::TSystemSlotInformation& s) {
    SlotFacts slot;
    slot.designation = std::string(s.SlotDesignationText());
    // Each code read once, its text from the code's table (a table may hold a million slots).
    slot.type_code = s.SlotType();
    slot.bus_width_code = s.SlotDataBusWidth();
    slot.usage_code = s.CurrentUsage();
    const std::string_view type = smbios::SlotTypeName(slot.type_code);
    if (!Contains(LowerAscii(type), "other")) slot.type = type;
    const std::string_view width = smbios::SlotDataBusWidthName(slot.bus_width_code);
    if (!Contains(LowerAscii(width), "other")) slot.bus_width = width;
    slot.usage = smbios::SlotCurrentUsageName(slot.usage_code);
    return slot;
}

}  // namespace

DiskFacts GatherDisk(const platform::DiskAnswer& d) {
    DiskFacts disk;
    disk.size_bytes = d.size_bytes;
    disk.buffer_bytes = d.buffer_bytes;
    disk.device = d.device;
    if (d.vendor && !d.vendor->bytes.empty() && d.vendor->bytes != " ") disk.vendor = d.vendor;
    disk.product = d.model;
    if (d.revision && !d.revision->bytes.empty()) disk.revision = d.revision;
    if (d.firmware && !d.firmware->bytes.empty()) disk.firmware = d.firmware;
    if (d.serial && !d.serial->bytes.empty() && !Contains(d.serial->bytes, "ulem"))
        disk.serial = platform::MachineText{Trim(d.serial->bytes), d.serial->encoding};
    return disk;
}

MemoryFacts GatherMemory(const smbios::TSmbiosReader& table, platform::MemoryStatusSource& memory) {
    MemoryFacts facts;
    if (!table.HasPhysicalMemoryArrayInfo()) {
        facts.total_mb = probes::TotalPhysicalMemoryMB(memory);
        return facts;
    }
    facts.modules.emplace();
    for (const auto& d : table.MemoryDeviceInfo()) {
        const std::int32_t size = d.SizeMB();
        if (size == 0) continue;  // an empty slot
        facts.modules->push_back(Module(d, size));
    }
    return facts;
}

std::optional<VideoFacts> GatherVideo(platform::MachineAnswers& answers) {
    const auto adapter = answers.Video();
    if (!adapter) return std::nullopt;
    VideoFacts facts;
    facts.adapter = platform::FirstCharacters(
        {std::string(platform::UpToNul(adapter->name.bytes)), adapter->name.encoding}, kAdapterTextMax);
    facts.memory_bytes = adapter->memory_bytes;
    for (const auto& m : adapter->modes) {
        if (std::uint64_t{m.width} * m.height > std::uint64_t{facts.max_width} * facts.max_height) {
            facts.max_width = m.width;
            facts.max_height = m.height;
        }
    }
    return facts;
}

void GatherSlots(const smbios::TSmbiosReader& table, const std::function<void(const SlotFacts&)>& each) {
    if (!table.HasSystemSlotInfo()) return;
    for (const auto& s : table.SystemSlotInfo()) {
        std::optional<SlotFacts> slot;
        try {
            slot = Slot(s);
        } catch (const std::exception&) {
            // One slot that cannot be described leaves the others.
        }
        if (slot) each(*slot);
    }
}

std::vector<SlotFacts> GatherSlots(const smbios::TSmbiosReader& table) {
    std::vector<SlotFacts> slots;
    if (!table.HasSystemSlotInfo()) return slots;
    slots.reserve(table.SystemSlotInfo().size());  // a table may hold a million: no copy at each doubling
    GatherSlots(table, [&](const SlotFacts& slot) { slots.push_back(slot); });
    return slots;
}

std::vector<DiskFacts> GatherDisks(platform::Platform& platform) {
    std::vector<DiskFacts> disks;
    const auto answered = platform.answers.Disks();
    if (!answered) return disks;
    // A Linux system's disks are under /dev, where the fleet's tools name them; Windows names its own.
    const bool linux = platform.os.Linux().has_value();
    for (const platform::DiskAnswer& d : *answered) {
        disks.push_back(GatherDisk(d));
        if (linux && !d.device.empty()) disks.back().device = std::string(kDeviceFolder) + d.device;
    }
    return disks;
}

std::optional<BatteryFacts> GatherBattery(const smbios::TSmbiosReader& table) {
    if (!table.HasBatteryInfo()) return std::nullopt;
    const auto& b = table.BatteryInfo()[0];
    BatteryFacts facts;
    facts.chemistry_code = b.DeviceChemistry();
    facts.chemistry = std::string(b.DeviceChemistryText());
    const std::string date(b.ManufactureDateText());
    if (!date.empty()) facts.manufacture_date = date;
    return facts;
}

}  // namespace bw::report
