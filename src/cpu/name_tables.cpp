// Names of processors that report no brand text, per vendor, by family and model.
#include <array>

#include "cpu/name.h"

namespace bw::cpu {
namespace {

// The position in the array is the brand index, so the empty rows at 0, 5 and 13 must stay to keep
// the later rows in place. Index 14 reads as "Intel Xeon" below signature 0xF13 and as "Intel
// Mobile Pentium 4" from it on.
constexpr std::array<BrandRow, 16> kIntelBrand{{
    {"", ""},
    {"Intel Celeron", "Intel Celeron"},
    {"Intel Pentium III", "Intel Pentium III"},
    {"Intel Pentium III Xeon", "Intel Pentium III Xeon"},  // "Intel Celeron" for signature 0x6B1
    {"Intel Pentium III", "Intel Pentium III"},
    {"", ""},
    {"Intel Mobile Pentium III", "Intel Mobile Pentium III"},
    {"Intel Mobile Celeron", "Intel Mobile Celeron"},
    {"Intel Pentium 4", "Intel Geniune Processor"},
    {"Intel Pentium 4", "Intel Geniune Processor"},
    {"Intel Celeron", "Intel Celeron"},
    {"Intel Xeon MP", "Intel Xeon"},
    {"Intel Xeon MP", "Intel Xeon MP"},
    {"", ""},
    {"Intel Xeon", "Intel Mobile Pentium 4"},
    {"Intel Mobile Celeron", "Intel Mobile Celeron"},
}};

// Family 6 models 3, 5, 6 and 7 also depend on the type, the level-2 size and the serial flag.
constexpr std::array<NameRow, 11> kIntel{{
    {4, 4, "Intel 80486SX"}, {4, 7, "Intel 80486DX2"}, {4, 8, "Intel 80486DX4"},
    {5, 0, "Intel Pentium"}, {5, 1, "Intel Pentium"}, {5, 2, "Intel Pentium"}, {5, 7, "Intel Pentium"},
    {5, 3, "Intel Pentium Overdrive"}, {5, 4, "Intel Pentium MMX"},
    {6, 0, "Intel Pentium Pro"}, {6, 1, "Intel Pentium Pro"},
}};

// Models are written in decimal, so 14 and 15 are the hexadecimal E and F. Each family and model
// pair stands in one row only, so no row can hide another.
constexpr std::array<NameRow, 15> kAmd{{
    {4, 3, "AMD AM486DX2"}, {4, 7, "AMD AM486DX2"}, {4, 8, "AMD AM486DX2"}, {4, 9, "AMD AM486DX2"},
    {4, 14, "AMD AM5x86"}, {4, 15, "AMD AM5x86"},
    {5, 0, "AMD K5"}, {5, 1, "AMD K5"}, {5, 2, "AMD K5"}, {5, 3, "AMD K5"},
    {5, 6, "AMD K6"}, {5, 7, "AMD K6"}, {5, 8, "AMD K6 2"}, {5, 9, "AMD K6 III"}, {5, 13, "AMD K6 III"},
}};

// The family alone does not settle the name: within family 6, model 0 is a 6x86MX, 5 an M2, and 6
// to 8 carry the Via name.
constexpr std::array<NameRow, 9> kCyrix{{
    {4, 4, "Cyrix Media GX"}, {4, 9, "Cyrix Cx5x86"}, {5, 2, "Cyrix 6x86"}, {5, 4, "Cyrix GXm"},
    {6, 0, "Cyrix 6x86MX"}, {6, 5, "Cyrix M2"}, {6, 6, "Via Cyrix III"}, {6, 7, "Via Cyrix III"},
    {6, 8, "Via Cyrix III"},
}};

constexpr std::array<NameRow, 3> kIdt{{{5, 4, "IDT WinChip"}, {5, 8, "IDT WinChip 2"}, {5, 9, "IDT WinChip 3"}}};
constexpr std::array<NameRow, 1> kNexGen{{{5, 0, "NexGen Nx586"}}};
constexpr std::array<NameRow, 2> kUmc{{{4, 1, "UMC U5D"}, {4, 2, "UMC U5D"}}};
constexpr std::array<NameRow, 2> kRise{{{5, 0, "Rise iDragon"}, {5, 2, "Rise iDragon II"}}};

}  // namespace

// The spans view constant arrays of static storage and the names view string literals, so both
// stay valid for the whole run without a copy. A new row must raise the array's declared count:
// too small a count does not compile, too large a one leaves zeroed rows with empty names.
std::span<const BrandRow> IntelBrandTable() { return kIntelBrand; }
std::span<const NameRow> IntelFamilyModelTable() { return kIntel; }
std::span<const NameRow> AmdNameTable() { return kAmd; }
std::span<const NameRow> CyrixNameTable() { return kCyrix; }
std::span<const NameRow> IdtNameTable() { return kIdt; }
std::span<const NameRow> NexGenNameTable() { return kNexGen; }
std::span<const NameRow> UmcNameTable() { return kUmc; }
std::span<const NameRow> RiseNameTable() { return kRise; }

}  // namespace bw::cpu
