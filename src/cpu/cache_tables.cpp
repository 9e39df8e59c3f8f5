// Associativity codes and the cache descriptor bytes the processors report.
#include "cpu/cache.h"

namespace bw::cpu {
namespace {

// Indexed by TCacheAssociativity, so the rows must stay in the enum's order: ca8Way = 4 picks the
// 8-Way row with code 0x6. The extended-leaf method also searches the codes backwards, from code
// to index, which needs each code to appear once.
constexpr std::array<AssociativityInfo, 7> kAssociativity{{
    {"None", 0x0}, {"Direct", 0x1}, {"2-Way", 0x2}, {"4-Way", 0x4}, {"8-Way", 0x6}, {"16-Way", 0x8}, {"Full", 0xF},
}};

// Scanned whole, in this order; the last matching row counts. 0x40 stands for both level 2 and
// level 3 ("no cache of this level").
constexpr std::array<CacheDescriptorRow, 36> kDescriptors{{
    {0x06, ckCode, ca4Way, 8, 32},      {0x08, ckCode, ca4Way, 16, 32},     {0x30, ckCode, ca8Way, 32, 64},
    {0x0A, ckData, ca2Way, 8, 32},      {0x0C, ckData, ca4Way, 16, 32},     {0x2C, ckData, ca8Way, 32, 64},
    {0x66, ckData, ca4Way, 8, 64},      {0x67, ckData, ca4Way, 16, 64},     {0x68, ckData, ca4Way, 32, 64},
    {0x39, ckLevel2, ca4Way, 128, 64},  {0x3B, ckLevel2, ca2Way, 128, 64},  {0x3C, ckLevel2, ca4Way, 256, 64},
    {0x40, ckLevel2, caNone, 0, 0},     {0x41, ckLevel2, ca4Way, 128, 32},  {0x42, ckLevel2, ca4Way, 256, 32},
    {0x43, ckLevel2, ca4Way, 512, 32},  {0x44, ckLevel2, ca4Way, 1024, 32}, {0x45, ckLevel2, ca4Way, 2048, 32},
    {0x79, ckLevel2, ca8Way, 128, 64},  {0x7A, ckLevel2, ca8Way, 256, 64},  {0x7B, ckLevel2, ca8Way, 512, 64},
    {0x7C, ckLevel2, ca8Way, 1024, 64}, {0x82, ckLevel2, ca8Way, 256, 32},  {0x83, ckLevel2, ca8Way, 512, 32},
    {0x84, ckLevel2, ca8Way, 1024, 32}, {0x85, ckLevel2, ca8Way, 2048, 32}, {0x86, ckLevel2, ca4Way, 512, 64},
    {0x87, ckLevel2, ca8Way, 1024, 64}, {0x22, ckLevel3, ca4Way, 512, 64},  {0x23, ckLevel3, ca8Way, 1024, 64},
    {0x25, ckLevel3, ca8Way, 2048, 64}, {0x29, ckLevel3, ca8Way, 4096, 64}, {0x40, ckLevel3, caNone, 0, 0},
    {0x70, ckTrace, ca8Way, 12, 0},     {0x71, ckTrace, ca8Way, 16, 0},     {0x72, ckTrace, ca8Way, 32, 0},
}};

}  // namespace

// A value past the table, 7 or more, gets the None row instead of reading outside the array. The
// reference is to static data and stays valid.
const AssociativityInfo& AssociativityOf(std::uint8_t associativity) {
    return associativity < kAssociativity.size() ? kAssociativity[associativity] : kAssociativity[caNone];
}

// The span views the constant table itself, so nothing is copied and callers may keep it. The
// caller must filter by kind, since descriptor 0x40 has a row under two kinds.
std::span<const CacheDescriptorRow> DescriptorTable() { return kDescriptors; }

}  // namespace bw::cpu
