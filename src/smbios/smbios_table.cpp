/*
 * Splits a structure table into entries and supplies the display name of each type number. Walk
 * holds the only parsing loop; counting and collecting pass it different visitors, so both see the
 * same structures.
 */
#include "smbios/smbios_table.h"

#include "platform/little_endian.h"

namespace bw::smbios {
namespace {

// The one walk; `visit` sees every structure recorded.
template <class Visit>
void Walk(std::span<const std::uint8_t> t, Visit&& visit) {
    const std::size_t size = t.size();
    std::size_t p = 0;
    // Reads zero past the end, so a single zero as the table's last byte still counts as a closing
    // pair.
    auto at = [&](std::size_t i) -> std::uint8_t { return i < size ? t[i] : 0; };
    while (p + 4 <= size) {
        const TSmbiosTableEntry e{t[p], t[p + 1], platform::ReadU16(t, p + 2),
                                  static_cast<std::int32_t>(p)};
        // Recorded before the rest is checked, so the end marker and a structure cut off by the
        // table's end are both listed.
        visit(e);
        if (e.type == kEndOfTableType) return;
        p += e.length;
        if (p + 1 > size) return;  // the formatted area reaches the end: nothing follows
        while (p < size && !(at(p) == 0 && at(p + 1) == 0)) ++p;
        // Skips the closing zero pair. A structure at 0 with length 4 and the string "A" has its
        // pair at 5 and 6, so the next starts at 7. Each pass moves on at least two bytes, even
        // with length 0, so the loop ends.
        p += 2;
        if (p > size) return;
    }
}

}  // namespace

ArrSmbiosTableEntry WalkTable(std::span<const std::uint8_t> table) {
    ArrSmbiosTableEntry out;
    // A first walk counts the entries, so the second fills the vector without reallocating.
    out.reserve(static_cast<std::size_t>(CountTableStructures(table)));
    Walk(table, [&](const TSmbiosTableEntry& e) { out.push_back(e); });
    return out;
}

std::int32_t CountTableStructures(std::span<const std::uint8_t> table) {
    std::int32_t n = 0;
    Walk(table, [&](const TSmbiosTableEntry&) { ++n; });
    return n;
}

namespace {

constexpr std::array<std::string_view, 256> MakeTypeNames() {
    std::array<std::string_view, 256> names{};
    // Numbers not named below, such as 43 to 125, keep this text.
    for (auto& n : names) n = "Not Supported";
    // The position in this list is the type number: the fifth name belongs to type 4. Inserting or
    // dropping a line shifts all names after it.
    constexpr std::string_view known[] = {
        "BIOS Information",
        "System Information",
        "BaseBoard Information",
        "Enclosure Information",
        "Processor Information",
        "Memory Controller Information",
        "Memory Module Information",
        "Cache Information",
        "Port Connector Information",
        "System Slots Information",
        "OnBoard Devices Information",
        "OEM Strings",
        "System Configuration Options",
        "BIOS Language Information",
        "Group Associations",
        "System Event Log",
        "Physical Memory Array",
        "Memory Device",
        "Memory Error Information",
        "Memory Array Mapped Address",
        "Memory Device Mapped Address",
        "Builtin Pointing Device",
        "Portable Battery",
        "System Reset",
        "Hardware Security",
        "System Power Controls",
        "Voltage Probe",
        "Cooling Device",
        "Temperature Probe",
        "Electrical Current Probe",
        "Out-of-Band Remote Access",
        "Boot Integrity Services (BIS) Entry Point",
        "System Boot Information",
        "64-Bit Memory Error Information",
        "Management Device",
        "Management Device Component",
        "Management Device Threshold Data",
        "Memory Channel",
        "IPMI Device Information",
        "System Power Supply",
        "Additional Information",
        "Onboard Devices Extended Information",
        "Management Controller Host Interface",
    };
    for (std::size_t i = 0; i < std::size(known); ++i) names[i] = known[i];
    names[126] = "Inactive";
    names[127] = "End of Table";
    return names;
}

}  // namespace

// Computed from constants, so it is ready before dynamic initialisation starts; its 256 entries
// cover every value of a type byte.
const std::array<std::string_view, 256> StructureTypeNames = MakeTypeNames();

}  // namespace bw::smbios
