// The 48 known feature bits. Order matters: name look-ups take the first row of a mnemonic, and
// later rows overwrite earlier ones at the same bit when a set is laid out.
#include "cpu/features.h"

namespace bw::cpu {
namespace {

// SetMask: bit k set = the row belongs to set kind k (0x02 standard EDX, 0x04 standard ECX,
// 0x08 extended EDX, 0x10 power management).
constexpr std::array<TFeatureDetail, kFeatureRows> kFeatures{{
    {0, "FPU", "Floating point unit", 0, 0x0A},  // 0
    {0, "TS", "Temperature Sensor", 2, 0x10},  // 1
    {1, "VME", "Virtual mode extension", 0, 0x0A},  // 2
    {1, "FID", "Frequency Id Control", 2, 0x10},  // 3
    {2, "DE", "Debugging extensions", 0, 0x0A},  // 4
    {2, "VID", "Voltage Id Control", 2, 0x10},  // 5
    {3, "PSE", "Page size extension", 0, 0x0A},  // 6
    {3, "TPP", "Thermal Trip", 2, 0x10},  // 7
    {4, "TSC", "Time stamp counter", 0, 0x0A},  // 8
    {4, "TM", "Thermal monitor support", 2, 0x10},  // 9
    {5, "MSR", "Machine specific registers", 0, 0x0A},  // 10
    {5, "STC", "Software Thermal Control", 2, 0x10},  // 11
    {6, "PAE", "Physical address exception", 0, 0x0A},  // 12
    {7, "MCE", "Machine check exception", 0, 0x0A},  // 13
    {7, "TM2", "Thermal Monitor 2", 0, 0x04},  // 14
    {8, "CX8", "CMPXCHG8 instrucion support", 0, 0x0A},  // 15
    {8, "EST", "Enhanced SpeedStep Technology", 0, 0x04},  // 16
    {9, "APIC", "APIC hardware support", 0, 0x0A},  // 17
    {10, "CID", "Context Id", 0, 0x04},  // 18
    {11, "SEP", "Fast system call", 0, 0x0A},  // 19
    {12, "MTRR", "Memory type range registers", 0, 0x0A},  // 20
    {13, "PGE", "Page global enable", 0, 0x0A},  // 21
    {14, "MCA", "Machine check architecture", 0, 0x0A},  // 22
    {15, "CMOV", "Conditional move support", 0, 0x0A},  // 23
    {16, "PAT", "Page attribute table", 0, 0x0A},  // 24
    {17, "PSE36", "36-bit page size extension", 0, 0x02},  // 25
    {18, "PSN", "Processor serial number", 0, 0x02},  // 26
    {19, "CLFSH", "CLFLUSH instruction support", 0, 0x0A},  // 27
    {19, "MP", "Multi processor enabled", 2, 0x08},  // 28
    {20, "NX", "No Execute Page Protections", 2, 0x08},  // 29
    {20, "NX", "No Execute Page Protections", 3, 0x08},  // 30
    {21, "DTES", "Debug trace and EMON store MSR", 0, 0x02},  // 31
    {22, "ACPI", "Thermal monitor and software controlled clock", 0, 0x02},  // 32
    {22, "MMX+", "Extended MMX architecture", 2, 0x08},  // 33
    {23, "MMX", "MMX architecture support", 0, 0x0A},  // 34
    {24, "FXSR", "Fast floating point save", 0, 0x0A},  // 35
    {24, "MMX+", "Extended MMX architecture", 3, 0x08},  // 36
    {25, "SSE", "Streaming SIMD instruction support", 0, 0x02},  // 37
    {26, "SSE2", "Streaming SIMD extensions 2", 0, 0x02},  // 38
    {27, "SS", "Self snoop", 0, 0x02},  // 39
    {28, "HTT", "Hyper-Threading technology", 0, 0x02},  // 40
    {29, "TM", "Thermal monitor support", 0, 0x02},  // 41
    {29, "LM", "AA-64 Long mode", 2, 0x08},  // 42
    {29, "LM", "AA-64 Long mode", 3, 0x08},  // 43
    {30, "IA-64", "IA-64", 0, 0x02},  // 44
    {30, "3DNOW+", "Extended 3DNow! extensions", 2, 0x08},  // 45
    {31, "SBF", "Signal break on FERR", 0, 0x02},  // 46
    {31, "3DNOW", "3DNow! extensions", 2, 0x08},  // 47
}};

}  // namespace

// Feature objects keep a row's index and read its texts back through this table, so it has to stay
// one unchanging array. Mask 0x0A is binary 1010, bits 1 and 3, which puts FPU at slot 0 of both
// the standard and the extended EDX set. TM shows the row order at work: row 9 has mask 0x10 and
// comes before row 41 with mask 0x02, so a look-up of TM across the sets ends in power management,
// although the standard set has a TM at bit 29. A new row needs kFeatureRows raised with it.
const std::array<TFeatureDetail, kFeatureRows>& FeatureTable() { return kFeatures; }

}  // namespace bw::cpu
