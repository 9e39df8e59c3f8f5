// Reads every accessor of every record of a reader, and every string of every structure.
// Shared by the corpus test and the fuzz target: answers are folded into a sum (so nothing is
// optimised away) and every text is checked to lie inside the reader's block.
#pragma once
#include <cstdint>
#include <string_view>

#include "smbios/smbios_reader.h"

namespace bw::testing {

using namespace bw::smbios;  // every record class of the reader is touched

// The flags start true and are only ever cleared, so one bad text anywhere in the run stays
// visible at the end.
struct TouchResult {
    std::uint64_t sum = 0;
    bool texts_inside_block = true;
    bool strings_consistent = true;  // no string after the one that closes the set
};

// Good for one run: the sum and flags build up in a member that Run() does not reset, so a second
// call would carry on from the first.
class Toucher {
public:
    explicit Toucher(const TSmbiosReader& r) : r_(r) {}

    // The order of the reads is part of the result, because the sum depends on order. Moving or
    // adding a read changes the sum for the same table.
    TouchResult Run() {
        const TSmbiosReader& r = r_;
        Text(r.SMBiosVersionText());
        for (const auto& e : r.TableEntries()) {
            Num(r.CountStructures(e.type));
            Num(r.NextStructureOffset(e.type, e.offset));
            Strings(e.offset);
            // The type comes straight from the table and can be any byte value; the names cover
            // all 256.
            Text(StructureTypeNames[e.type]);
        }
        // The BIOS and system records are read without asking whether they are present, so their
        // accessors are exercised on absent structures too.
        Base(r.BiosInfo());
        System(r.SysInfo());
        for (const auto& b : r.BaseBoardInfo()) {
            Base(b);
            Num(b.Manufacturer() + b.Product() + b.Version() + b.SerialNumber());
            BlockText(b.ManufacturerText()); BlockText(b.ProductText()); BlockText(b.VersionText()); BlockText(b.SerialNumberText());
        }
        for (const auto& e : r.EnclosureInfo()) {
            Base(e);
            Num(e.ChassisType() + e.Version());
            BlockText(e.VersionText()); Text(e.ChassisTypeText());
        }
        for (const auto& c : r.CacheInfo()) Cache(c);
        for (const auto& p : r.ProcessorInfo()) {
            Base(p);
            Num(p.SocketDesignation() + p.MaxSpeed() + p.CurrentSpeed() + p.ProcessorUpgrade() +
                p.L1CacheHandle() + p.L2CacheHandle() + p.L3CacheHandle() + p.SerialNumber() +
                p.CoreCount() + p.CoreEnabled() + p.ThreadCount());
            BlockText(p.SocketDesignationText()); BlockText(p.SerialNumberText()); Text(p.ProcessorUpgradeText());
            // Caches already read on their own are read again through the links. Following the
            // pointers is the point: a stale one would show up under the address sanitizer, and
            // null just means that the handle led nowhere.
            for (const TCacheInformation* c : {p.L1CacheInfo(), p.L2CacheInfo(), p.L3CacheInfo()})
                if (c) Cache(*c);
        }
        for (const auto& s : r.SystemSlotInfo()) {
            Base(s);
            Num(s.SlotDesignation() + s.SlotType() + s.SlotDataBusWidth() + s.CurrentUsage());
            BlockText(s.SlotDesignationText()); Text(s.SlotTypeText()); Text(s.SlotDataBusWidthText());
            Text(s.CurrentUsageText());
        }
        for (const auto& a : r.PhysicalMemoryArrayInfo()) Array(a);
        for (const auto& d : r.MemoryDeviceInfo()) {
            Base(d);
            Num(d.PhysicalMemoryArrayHandle() + d.DataWidth() + d.DeviceSize() + d.DeviceLocator() +
                d.DeviceSpeed() + d.Manufacturer() + d.SerialNumber() + d.PartNumber());
            Num(d.ExtendedSize());
            // The explicit cast turns a negative value into a large unsigned one, which is well
            // defined and still changes the sum.
            Num(static_cast<std::uint64_t>(d.SizeMB()));
            BlockText(d.DeviceLocatorText()); BlockText(d.ManufacturerText()); BlockText(d.SerialNumberText());
            BlockText(d.PartNumberText());
            if (d.PhysicalMemoryArray()) Array(*d.PhysicalMemoryArray());
        }
        for (const auto& b : r.BatteryInfo()) {
            Base(b);
            Num(b.ManufactureDate() + b.DeviceChemistry());
            BlockText(b.ManufactureDateText()); Text(b.DeviceChemistryText());
        }
        for (const auto& m : r.MemoryControllerInfo()) {
            Base(m);
            Num(m.MaximumMemoryModuleSize() + m.NumberOfAssociatedMemorySlots());
        }
        Num(r.HasBaseBoardInfo() + r.HasBatteryInfo() + r.HasMemoryControllerInfo() +
            r.HasPhysicalMemoryArrayInfo() + r.HasProcessorInfo() + r.HasSystemSlotInfo());
        // For these collections only what all records share is read, through Base().
        Bases(r.PortConnectorInfo()); Bases(r.OEMStringsInfo()); Bases(r.BIOSLanguageInfo());
        Bases(r.SystemConfInfo()); Bases(r.MemoryArrayMappedAddressInfo());
        Bases(r.MemoryDeviceMappedAddressInfo()); Bases(r.BuiltInPointingDeviceInfo());
        Bases(r.VoltageProbeInfo()); Bases(r.CoolingDeviceInfo()); Bases(r.TemperatureProbeInfo());
        Bases(r.ElectricalCurrentProbeInfo()); Bases(r.OnBoardSystemInfo()); Bases(r.MemoryModuleInfo());
        Bases(r.GroupAssociationsInfo());
        return result_;
    }

private:
    // Multiplying before adding makes the order count: 1 then 2 gives 33, 2 then 1 gives 63.
    // Overflow wraps, as the type is unsigned.
    void Num(std::uint64_t v) { result_.sum = result_.sum * 31 + v; }
    // For texts that need not lie in the block, such as type names. The size goes in first, so
    // "ab" followed by "c" differs from "a" followed by "bc". Reading as unsigned char keeps bytes
    // above 0x7F from being sign-extended.
    void Text(std::string_view t) {
        Num(t.size());
        for (unsigned char c : t) Num(c);
    }
    // For texts that are views into the table. Each must start at or after the first byte of the
    // block and end no later than its end.
    void BlockText(std::string_view t) {
        Text(t);
        // An empty text has no bytes to place and may point anywhere, even to null, so it is left
        // out of the range check.
        if (t.empty()) return;
        const auto block = r_.SMBiosData();
        const auto* lo = reinterpret_cast<const char*>(block.data());
        if (t.data() < lo || t.data() + t.size() > lo + block.size()) result_.texts_inside_block = false;
    }
    // Every string of the set, and the numbers past it: the first empty answer closes the set, so
    // the number after it and the last one stand for the rest (keeps the walk linear for the fuzzer).
    void Strings(std::int32_t offset) {
        BlockText(r_.StructureString(offset, 0));
        unsigned n = 1;  // ends at the first empty answer, or 256 when all 255 hold a text
        // The counter is wider than the byte it is cast to: a byte would wrap from 255 to 0 and
        // the condition would never turn false.
        for (; n <= 255; ++n) {
            const std::string_view text = r_.StructureString(offset, static_cast<std::uint8_t>(n));
            if (text.empty()) break;
            BlockText(text);
        }
        // With two strings the loop stops at 3, and 4 and 255 must be empty as well. When it stops
        // at 255 or 256 no number is left to test, and the guard also keeps n + 1 within a byte.
        if (n < 255 && (!r_.StructureString(offset, static_cast<std::uint8_t>(n + 1)).empty() ||
                        !r_.StructureString(offset, 255).empty()))
            result_.strings_consistent = false;
    }
    // Reads what every record has. Strings 1 and 255 go through the record's own lookup, the low
    // and high ends of the valid numbers.
    void Base(const TSmbiosStructure& s) {
        Num(s.HasRawData() + s.Type() + s.Length() + s.Handle() + s.RawData().size());
        Num(static_cast<std::uint64_t>(s.Offset()));
        BlockText(s.String(1));
        BlockText(s.String(255));
    }
    template <class V>
    void Bases(const V& v) {
        for (const auto& s : v) Base(s);
    }
    void System(const TSystemInformation& s) {
        Base(s);
        Num(s.Manufacturer() + s.ProductName() + s.Version() + s.SerialNumber());
        BlockText(s.ManufacturerText()); BlockText(s.ProductNameText()); BlockText(s.VersionText());
        BlockText(s.SerialNumberText());
    }
    // Serves both the cache collection and the processor links, so a linked cache is read exactly
    // like a listed one.
    void Cache(const TCacheInformation& c) {
        Base(c);
        Num(c.InstalledSize());
        Num(static_cast<std::uint64_t>(c.InstalledSizeKB()));
    }
    // Also used for the array a memory device links to. The error correction text is a fixed name
    // rather than table bytes, hence Text() and not BlockText().
    void Array(const TPhysicalMemoryArrayInformation& a) {
        Base(a);
        Num(a.MemoryErrorCorrection());
        Num(a.MaximumCapacity());
        Text(a.ErrorCorrectionText());
    }

    // Held by reference, so the reader must outlive the Toucher.
    const TSmbiosReader& r_;
    TouchResult result_;
};

// The temporary lives until the end of the full expression, and the result is returned by value,
// so nothing refers to it afterwards.
inline TouchResult TouchEverything(const TSmbiosReader& r) { return Toucher(r).Run(); }

}  // namespace bw::testing
