/*
 * Maps one-byte SMBIOS codes to English texts. MakeTable expands short runs of consecutive codes
 * into full 256-entry tables, and the lookup functions merely index them, so every byte value has
 * an entry. The two cache arrays at the end are plain lists without that padding, and their users
 * must keep the index in range.
 */
#include "smbios/code_texts.h"

#include <initializer_list>
#include <utility>

namespace bw::smbios {
namespace {

using CodeTable = std::array<std::string_view, 256>;
using Run = std::pair<std::uint8_t, std::initializer_list<std::string_view>>;

// Each run lists consecutive codes from its first one; every other code reads "Unknown".
constexpr CodeTable MakeTable(std::initializer_list<Run> runs) {
    CodeTable t{};
    // Filled first, so that codes before, between and after the runs keep this text.
    for (auto& s : t) s = "Unknown";
    for (const auto& [first, texts] : runs) {
        // Wider than the code byte, so a run that goes past 255 cannot wrap round and overwrite
        // entry 0; it indexes outside the array, which is an error in constant evaluation.
        std::size_t code = first;
        for (std::string_view text : texts) t[code++] = text;
    }
    return t;
}

constexpr CodeTable kChassis = MakeTable({
    {1, {"Other", "Unknown", "Desktop", "Low Profile Desktop", "Pizza Box", "Mini Tower", "Tower",
         "Portable", "LapTop", "Notebook", "Hand Held", "Docking Station", "All in One",
         "Sub Notebook", "Space-saving", "Lunc Box", "Main Server Chassis", "Expansion Chassis",
         "SubChassis", "Bus Expansion Chassis", "Peripheral Chassis", "RAID Chassis",
         "Rack Mount Chassis", "Sealed-case PC", "Multi-system chassis", "Compact PCI",
         "Advanced TCA", "Blade", "Blade Enclosure"}},
});

// Position decides the code, so a text inserted early would shift all later sockets. Socket FM2 is
// code 42, and 43 upward reads Unknown.
constexpr CodeTable kUpgrade = MakeTable({
    {1, {"Other", "Unknown", "Daughter Board", "ZIF Socket", "Replaceable Piggy Back", "None",
         "LIF Socket", "Slot 1", "Slot 2", "370-pin socket", "Slot A", "Slot M", "Socket 423",
         "Socket A (Socket 462)", "Socket 478", "Socket 754", "Socket 940", "Socket 939",
         "Socket mPGA604", "Socket LGA771", "Socket LGA775", "Socket S1", "Socket AM2",
         "Socket F (1207)", "Socket LGA1366", "Socket G34", "Socket AM3", "Socket C32",
         "Socket LGA1156", "Socket LGA1567", "Socket PGA988A", "Socket BGA1288", "Socket rPGA988B",
         "Socket BGA1023", "Socket BGA1224", "Socket BGA1155", "Socket LGA1356", "Socket LGA2011",
         "Socket FS1", "Socket FS2", "Socket FM1", "Socket FM2"}},
});

// Two runs with a gap: 0x01 to 0x13 and 0xA0 to 0xB6. Code 0xAA is the eleventh text of the second
// run, PCI Express x16; 0x14 to 0x9F read Unknown.
constexpr CodeTable kSlotType = MakeTable({
    {0x01, {"Other", "Unknown", "ISA", "MCA", "EISA", "PCI", "PC Card (PCMCIA)", "VL-VESA",
            "Proprietary", "Processor Card Slot", "Proprietary Memory Card Slot",
            "I/O Riser Card Slot", "NuBus", "PCI  66MHz Capable", "AGP", "AGP 2X", "AGP 4X",
            "PCI-X", "AGP 8X"}},
    {0xA0, {"PC-98/C20", "PC-98/C24", "PC-98/E", "PC-98/Local Bus", "PC-98/Card", "PCI Express",
            "PCI Express x1", "PCI Express x2", "PCI Express x4", "PCI Express x8",
            "PCI Express x16", "PCI Express Gen 2", "PCI Express Gen 2 x1", "PCI Express Gen 2 x2",
            "PCI Express Gen 2 x4", "PCI Express Gen 2 x8", "PCI Express Gen 2 x16",
            "PCI Express Gen 3", "PCI Express Gen 3 x1", "PCI Express Gen 3 x2",
            "PCI Express Gen 3 x4", "PCI Express Gen 3 x8", "PCI Express Gen 3 x16"}},
});

// Code 2 is skipped and so reads Unknown; counting resumes at 3, which makes code 13 the text "16x
// or x16".
constexpr CodeTable kBusWidth = MakeTable({
    {1, {"Other"}},
    {3, {"8 bit", "16 bit", "32 bit", "64 bit", "128 bit", "1x or x1", "2x or x2", "4x or x4",
         "8x or x8", "12x or x12", "16x or x16", "32x or x32"}},
});

// SlotLine compares the third and fourth texts with the vocabulary's English words; a changed
// letter here would leave the usage blank in a Russian report.
constexpr CodeTable kUsage = MakeTable({{1, {"Other", "Unknown", "Available", "In use"}}});

constexpr CodeTable kErrorCorrection = MakeTable({
    {1, {"Other"}},
    {3, {"None", "Parity", "Single-bit ECC", "Multi-bit ECC", "CRC"}},
});

constexpr CodeTable kChemistry = MakeTable({
    {1, {"Other"}},
    {3, {"Lead Acid", "Nickel Cadmium", "Nickel metal hydride", "Lithium-ion", "Zinc air",
         "Lithium Polymer"}},
});

}  // namespace

std::string_view ChassisTypeName(std::uint8_t code) { return kChassis[code]; }
std::string_view ProcessorUpgradeName(std::uint8_t code) { return kUpgrade[code]; }
std::string_view SlotTypeName(std::uint8_t code) { return kSlotType[code]; }
std::string_view SlotDataBusWidthName(std::uint8_t code) { return kBusWidth[code]; }
std::string_view SlotCurrentUsageName(std::uint8_t code) { return kUsage[code]; }
std::string_view MemoryErrorCorrectionName(std::uint8_t code) { return kErrorCorrection[code]; }
std::string_view BatteryChemistryName(std::uint8_t code) { return kChemistry[code]; }

// Seven entries only: a code of 7 or more must be rejected before indexing.
const std::array<std::string_view, 7> CacheErrorCorrectionNames = {
    "Filler", "Other", "Unknown", "None", "Parity", "Single bit ECC", "Multi bit ECC"};
const std::array<std::string_view, 6> SystemCacheTypeNames = {
    "Filler", "Other", "Unknown", "Instruction", "Data", "Unified"};

}  // namespace bw::smbios
