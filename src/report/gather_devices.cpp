// The facts of the memory, video adapter, expansion slot, disk and battery sections.
#include <cstdint>
#include <exception>
#include <string>

#include "platform/c_text.h"
#include "platform/reads.h"
#include "probes/disks_info.h"
#include "probes/memory_total.h"
#include "report/gather.h"
#include "report/registry_values.h"
#include "report/text.h"
#include "smbios/smbios_reader.h"

namespace bw::report {
namespace {

// Modules this small come from old tables whose speed, width and serial fields are not worth printing.
constexpr std::int32_t kDetailedModuleMB = 240;

// The display-device record holds 128 characters of device text; every source is read as that
// record is: up to the first zero, at most 128 characters.
constexpr std::size_t kAdapterTextMax = 128;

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

// The video memory as the system assessment recorded it; absent when the key or the value is missing.
std::optional<std::uint64_t> VideoMemoryBytes(platform::Registry& registry) {
    try {
        auto key = registry.OpenLocalMachine64(platform::reads::kWinSatKey);
        if (!key) return std::nullopt;
        return RegDword(key->Value(platform::reads::kVideoMemorySize));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

SlotFacts Slot(const smbios::TSystemSlotInformation& s) {
    SlotFacts slot;
    slot.designation = std::string(s.SlotDesignationText());
    slot.type_code = s.SlotType();
    slot.bus_width_code = s.SlotDataBusWidth();
    slot.usage_code = s.CurrentUsage();
    const std::string type(s.SlotTypeText());
    if (!Contains(LowerAscii(type), "other")) slot.type = type;
    const std::string width(s.SlotDataBusWidthText());
    if (!Contains(LowerAscii(width), "other")) slot.bus_width = width;
    slot.usage = std::string(s.CurrentUsageText());
    return slot;
}

}  // namespace

DiskFacts GatherDisk(const probes::tresults_dv& r, platform::TextEncoding encoding) {
    const auto text = [&](std::string bytes) { return platform::MachineText{std::move(bytes), encoding}; };
    DiskFacts disk;
    disk.size_bytes = r.disk_size;
    disk.buffer_bytes = static_cast<std::uint64_t>(r.buffer_size);
    if (!r.vendor_id.empty() && r.vendor_id != " ") disk.vendor = text(r.vendor_id);
    disk.product = text(r.product_id);
    if (!r.firmware_rev.empty()) disk.firmware = text(r.firmware_rev);
    if (!r.serial_number.empty() && !Contains(r.serial_number, "ulem")) disk.serial = text(Trim(r.serial_number));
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

std::optional<VideoFacts> GatherVideo(platform::DisplaySource& display, platform::Registry& registry,
                                      platform::TextEncoding encoding) {
    const auto adapter = display.AdapterName();
    if (!adapter) return std::nullopt;
    VideoFacts facts;
    facts.adapter = platform::FirstCharacters({std::string(platform::UpToNul(*adapter)), encoding}, kAdapterTextMax);
    facts.memory_bytes = VideoMemoryBytes(registry);
    for (const auto& m : display.Modes()) {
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

std::vector<DiskFacts> GatherDisks(platform::DiskAccess& access, platform::TextEncoding encoding) {
    probes::tresults_array_dv records;
    probes::GetDisksInfo(access, records);
    std::vector<DiskFacts> disks;
    for (std::size_t i = 0; i < records.size(); ++i) {
        probes::GetDiskIdentify(access, records, i);
        disks.push_back(GatherDisk(records[i], encoding));
        if (auto device = access.DeviceName(records[i].drive)) disks.back().device = platform::MachineText{std::move(*device), encoding};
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
