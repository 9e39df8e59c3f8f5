/*
 * Checks which CPU feature sits at which bit for each vendor, what it is called, and when it
 * counts as available. A test scripts a vendor and signature with Make, then reaches a feature in
 * one of three ways: by position in a set, by name within one set, or by name across the sets.
 * Positions and texts come from tables that depend on the vendor, while availability comes from a
 * register bit, so the layout tests run with feature registers of zero and the availability tests
 * set single bits. A position or name without a match yields a placeholder feature with bit kNoBit
 * and mnemonic RES, never an error.
 */
#include "cpu/features.h"

#include "scripted_cpu.h"

namespace bw::cpu {
namespace {

using namespace bw::testing;

class FeaturesTest : public CpuTest {
protected:
    // A processor of the given vendor with leaf 1 and the extended range up to 0x80000007.
    void Make(std::string_view vendor, std::uint32_t signature = 0x00000F29, std::uint32_t ext_highest = 0x80000007U) {
        // The zeros are EBX, ECX and EDX of leaf 1, so no standard feature is on until a test sets
        // its bit. The default extended limit is the lowest one that still includes the power
        // management leaf.
        P0().Vendor(vendor, 1).Signature(signature, 0, 0, 0).Extended(ext_highest);
    }
    // Writes a set as text, one "bit:mnemonic " entry for each occupied position in ascending
    // order. Each entry ends with a blank, so the expected strings need one at their end too.
    static std::string Layout(const Ref<ICpuFeatureSet>& set) {
        std::string out;
        for (std::uint32_t bit = 0; bit < 32; ++bit) {
            const auto f = set->Feature(bit);
            // An empty slot reports kNoBit instead of its position, which is how gaps such as bit
            // 10 of the standard set drop out of the text.
            if (f->Bit() != kNoBit) out += std::to_string(bit) + ":" + f->Mnemonic() + " ";
        }
        return out;
    }
};

TEST_F(FeaturesTest, LayoutsPerVendorStyle) {
    // Bits 10 and 20 are missing here, so 32 positions less 2 gaps give the 30 that Count must
    // report below.
    const std::string standard =
        "0:FPU 1:VME 2:DE 3:PSE 4:TSC 5:MSR 6:PAE 7:MCE 8:CX8 9:APIC 11:SEP 12:MTRR 13:PGE 14:MCA 15:CMOV 16:PAT "
        "17:PSE36 18:PSN 19:CLFSH 21:DTES 22:ACPI 23:MMX 24:FXSR 25:SSE 26:SSE2 27:SS 28:HTT 29:TM 30:IA-64 31:SBF ";
    // The sixteen entries that the extended sets of the five vendors share. They differ from bit
    // 19 upwards, so each case appends its own tail.
    const std::string common_ext =
        "0:FPU 1:VME 2:DE 3:PSE 4:TSC 5:MSR 6:PAE 7:MCE 8:CX8 9:APIC 11:SEP 12:MTRR 13:PGE 14:MCA 15:CMOV 16:PAT ";
    // Only the extended and power sets vary by vendor; the two standard sets are compared with the
    // same text in each round.
    struct Case {
        const char* vendor;
        std::string extended, power;
    } cases[] = {
        {"GenuineIntel", common_ext + "19:CLFSH 23:MMX 24:FXSR ", ""},
        {"AuthenticAMD", common_ext + "19:MP 20:NX 22:MMX+ 23:MMX 24:FXSR 29:LM 30:3DNOW+ 31:3DNOW ",
         "0:TS 1:FID 2:VID 3:TPP 4:TM 5:STC "},
        {"GenuineTMx86", common_ext + "19:MP 20:NX 22:MMX+ 23:MMX 24:FXSR 29:LM 30:3DNOW+ 31:3DNOW ",
         "0:TS 1:FID 2:VID 3:TPP 4:TM 5:STC "},
        {"CyrixInstead", common_ext + "19:CLFSH 20:NX 23:MMX 24:MMX+ 29:LM ", ""},
        {"CentaurHauls", common_ext + "19:CLFSH 23:MMX 24:FXSR ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vendor);
        Make(c.vendor);
        const auto features = Info()->Features();
        EXPECT_EQ(Layout(features->Standard()), standard);
        EXPECT_EQ(features->Standard()->Count()->Value(), 30U);
        EXPECT_EQ(Layout(features->StandardEcx()), "7:TM2 8:EST 10:CID ");
        EXPECT_EQ(Layout(features->Extended()), c.extended);
        EXPECT_EQ(Layout(features->PowerManagement()), c.power);
        // The power set is empty for three vendors although the extended range reaches its leaf,
        // so the count follows the vendor's layout as well as the leaf. The six entries are bits 0
        // to 5.
        EXPECT_EQ(features->PowerManagement()->Count()->Value(), c.power.empty() ? 0U : 6U);
    }
}

// Every row of the feature table, found at its bit in each set it belongs to, on a processor of the
// vendor style it is for (Intel for the common rows: no row is Intel-only, so nothing covers them).
struct FeatureRowCase {
    std::uint8_t bit;
    const char* mnemonic;
    const char* description;
    const char* vendor;
    // Kind 1 is the standard set, 2 the standard ECX set, 3 the extended set and 4 the power
    // management set. A row that names one kind leaves the second element at 0.
    std::array<std::uint8_t, 2> kinds;  // the set kinds it belongs to (0: none)
};

constexpr const char* kCommon = "GenuineIntel";
// Also stands for Transmeta, whose extended and power layouts are the same as AMD's in the test
// above.
constexpr const char* kAmdStyle = "AuthenticAMD";
// Needed because this style differs from both others: MMX+ is at bit 24, where the others have
// FXSR, while NX and LM are at the same bits as in the AMD style.
constexpr const char* kCyrixStyle = "CyrixInstead";

// A bit can have several rows, told apart by vendor and kind: bit 4 is TSC in kinds 1 and 3 but TM
// in kind 4. NX and LM have two rows each, one for each style that carries them. The order matters
// to a search by name, because TM occurs first in row 9, counted from 0, as a kind 4 feature and
// much later as a kind 1 feature.
const FeatureRowCase kFeatureTable[] = {
    {.bit = 0, .mnemonic = "FPU", .description = "Floating point unit", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 0, .mnemonic = "TS", .description = "Temperature Sensor", .vendor = kAmdStyle, .kinds = {4}},
    {.bit = 1, .mnemonic = "VME", .description = "Virtual mode extension", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 1, .mnemonic = "FID", .description = "Frequency Id Control", .vendor = kAmdStyle, .kinds = {4}},
    {.bit = 2, .mnemonic = "DE", .description = "Debugging extensions", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 2, .mnemonic = "VID", .description = "Voltage Id Control", .vendor = kAmdStyle, .kinds = {4}},
    {.bit = 3, .mnemonic = "PSE", .description = "Page size extension", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 3, .mnemonic = "TPP", .description = "Thermal Trip", .vendor = kAmdStyle, .kinds = {4}},
    {.bit = 4, .mnemonic = "TSC", .description = "Time stamp counter", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 4, .mnemonic = "TM", .description = "Thermal monitor support", .vendor = kAmdStyle, .kinds = {4}},
    {.bit = 5, .mnemonic = "MSR", .description = "Machine specific registers", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 5, .mnemonic = "STC", .description = "Software Thermal Control", .vendor = kAmdStyle, .kinds = {4}},
    {.bit = 6, .mnemonic = "PAE", .description = "Physical address exception", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 7, .mnemonic = "MCE", .description = "Machine check exception", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 7, .mnemonic = "TM2", .description = "Thermal Monitor 2", .vendor = kCommon, .kinds = {2}},
    {.bit = 8, .mnemonic = "CX8", .description = "CMPXCHG8 instrucion support", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 8, .mnemonic = "EST", .description = "Enhanced SpeedStep Technology", .vendor = kCommon, .kinds = {2}},
    {.bit = 9, .mnemonic = "APIC", .description = "APIC hardware support", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 10, .mnemonic = "CID", .description = "Context Id", .vendor = kCommon, .kinds = {2}},
    {.bit = 11, .mnemonic = "SEP", .description = "Fast system call", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 12, .mnemonic = "MTRR", .description = "Memory type range registers", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 13, .mnemonic = "PGE", .description = "Page global enable", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 14, .mnemonic = "MCA", .description = "Machine check architecture", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 15, .mnemonic = "CMOV", .description = "Conditional move support", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 16, .mnemonic = "PAT", .description = "Page attribute table", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 17, .mnemonic = "PSE36", .description = "36-bit page size extension", .vendor = kCommon, .kinds = {1}},
    {.bit = 18, .mnemonic = "PSN", .description = "Processor serial number", .vendor = kCommon, .kinds = {1}},
    {.bit = 19, .mnemonic = "CLFSH", .description = "CLFLUSH instruction support", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 19, .mnemonic = "MP", .description = "Multi processor enabled", .vendor = kAmdStyle, .kinds = {3}},
    {.bit = 20, .mnemonic = "NX", .description = "No Execute Page Protections", .vendor = kAmdStyle, .kinds = {3}},
    {.bit = 20, .mnemonic = "NX", .description = "No Execute Page Protections", .vendor = kCyrixStyle, .kinds = {3}},
    {.bit = 21, .mnemonic = "DTES", .description = "Debug trace and EMON store MSR", .vendor = kCommon, .kinds = {1}},
    {.bit = 22,
     .mnemonic = "ACPI",
     .description = "Thermal monitor and software controlled clock",
     .vendor = kCommon,
     .kinds = {1}},
    {.bit = 22, .mnemonic = "MMX+", .description = "Extended MMX architecture", .vendor = kAmdStyle, .kinds = {3}},
    {.bit = 23, .mnemonic = "MMX", .description = "MMX architecture support", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 24, .mnemonic = "FXSR", .description = "Fast floating point save", .vendor = kCommon, .kinds = {1, 3}},
    {.bit = 24, .mnemonic = "MMX+", .description = "Extended MMX architecture", .vendor = kCyrixStyle, .kinds = {3}},
    {.bit = 25,
     .mnemonic = "SSE",
     .description = "Streaming SIMD instruction support",
     .vendor = kCommon,
     .kinds = {1}},
    {.bit = 26, .mnemonic = "SSE2", .description = "Streaming SIMD extensions 2", .vendor = kCommon, .kinds = {1}},
    {.bit = 27, .mnemonic = "SS", .description = "Self snoop", .vendor = kCommon, .kinds = {1}},
    {.bit = 28, .mnemonic = "HTT", .description = "Hyper-Threading technology", .vendor = kCommon, .kinds = {1}},
    {.bit = 29, .mnemonic = "TM", .description = "Thermal monitor support", .vendor = kCommon, .kinds = {1}},
    {.bit = 29, .mnemonic = "LM", .description = "AA-64 Long mode", .vendor = kAmdStyle, .kinds = {3}},
    {.bit = 29, .mnemonic = "LM", .description = "AA-64 Long mode", .vendor = kCyrixStyle, .kinds = {3}},
    {.bit = 30, .mnemonic = "IA-64", .description = "IA-64", .vendor = kCommon, .kinds = {1}},
    {.bit = 30, .mnemonic = "3DNOW+", .description = "Extended 3DNow! extensions", .vendor = kAmdStyle, .kinds = {3}},
    {.bit = 31, .mnemonic = "SBF", .description = "Signal break on FERR", .vendor = kCommon, .kinds = {1}},
    {.bit = 31, .mnemonic = "3DNOW", .description = "3DNow! extensions", .vendor = kAmdStyle, .kinds = {3}},
};

TEST_F(FeaturesTest, EveryRowWithItsDescriptionLetterForLetter) {
    // Stops the test when the two row counts differ, so a row added on one side alone is noticed
    // before the loop runs.
    ASSERT_EQ(std::size(kFeatureTable), kFeatureRows);
    for (std::size_t row = 0; row < std::size(kFeatureTable); ++row) {
        const FeatureRowCase& c = kFeatureTable[row];
        Make(c.vendor);
        for (const std::uint8_t kind : c.kinds) {
            if (kind == 0) continue;
            // The kind is a std::uint8_t, which a stream would print as a character; the cast
            // makes it a number in the trace.
            SCOPED_TRACE(::testing::Message() << "row " << row << " " << c.mnemonic << " kind " << int(kind));
            // Asks for the set by its kind number, so a row with two kinds is looked up twice and
            // must give the same text in both sets.
            const auto f = MakeFeatureSet(Facade(), 0, kind)->Feature(c.bit);
            EXPECT_EQ(f->Bit(), c.bit);
            EXPECT_EQ(f->Mnemonic(), c.mnemonic);
            EXPECT_EQ(f->Description(), c.description);
        }
    }
}

TEST_F(FeaturesTest, UnknownFeatureForEmptySlotsAndHighPositions) {
    Make("GenuineIntel");
    const auto standard = Info()->Features()->Standard();
    // Bits 10 and 20 are gaps in the table, while 32 and 40 lie beyond a 32-bit register. The high
    // ones must not wrap: modulo 32 they would become 0 and 8 and wrongly find FPU and CX8.
    for (const std::uint32_t bit : {10U, 20U, 32U, 40U}) {
        const auto f = standard->Feature(bit);
        EXPECT_EQ(f->Bit(), kNoBit) << bit;
        EXPECT_EQ(f->Mnemonic(), "RES");
        EXPECT_EQ(f->Description(), "Reserved or unused");
        EXPECT_FALSE(f->Available()->Value());
    }
    // An occupied slot of the same set still answers, so the placeholders above do not come from
    // an empty set.
    const auto htt = standard->Feature(28);
    EXPECT_EQ(htt->Mnemonic(), "HTT");
    EXPECT_EQ(htt->Description(), "Hyper-Threading technology");
}

TEST_F(FeaturesTest, AvailabilityReadsTheSetsRegister) {
    Make("AuthenticAMD");
    // EDX turns on HTT (bit 28) and FPU (bit 0), ECX turns on EST (bit 8). Bit 8 of EDX stays 0,
    // so a set that read the wrong register would fail below.
    P0().Signature(0x00000F29, 0, /*ecx*/ 1U << 8, /*edx*/ (1U << 28) | 1U);
    // Bit 31 of the extended leaf is 3DNOW and bit 2 of the power leaf is VID, one bit for each
    // register so that a mix-up shows.
    P0().Leaf(0x80000001U, 0, 0, 0, 1U << 31).Leaf(0x80000007U, 0, 0, 0, 1U << 2);
    const auto features = Info()->Features();
    EXPECT_TRUE(features->Standard()->Feature(28)->Available()->Value());
    EXPECT_TRUE(features->Standard()->Feature(0)->Available()->Value());
    EXPECT_FALSE(features->Standard()->Feature(1)->Available()->Value());
    EXPECT_TRUE(features->StandardEcx()->Feature(8)->Available()->Value());
    EXPECT_FALSE(features->StandardEcx()->Feature(7)->Available()->Value());
    EXPECT_TRUE(features->Extended()->Feature(31)->Available()->Value());
    EXPECT_FALSE(features->Extended()->Feature(0)->Available()->Value());
    EXPECT_TRUE(features->PowerManagement()->Feature(2)->Available()->Value());

    // Below 0x80000007 the power set and its features are unavailable, whatever the register.
    P0().Extended(0x80000006U);
    const auto fewer = Info()->Features();
    EXPECT_FALSE(fewer->PowerManagement()->Available()->Value());
    EXPECT_EQ(fewer->PowerManagement()->Count()->Value(), 0U);
    EXPECT_FALSE(fewer->PowerManagement()->Feature(2)->Available()->Value());
    // The extended features need leaf 0x80000001, which is still inside the range that now ends at
    // 0x80000006.
    EXPECT_TRUE(fewer->Extended()->Available()->Value());

    // With a highest standard leaf of 0, leaf 1 is out of range. The count falls from 30 to 0, and
    // HTT is off although its bit was set above.
    P0().Vendor("AuthenticAMD", 0);
    EXPECT_EQ(Info()->Features()->Standard()->Count()->Value(), 0U);
    EXPECT_FALSE(Info()->Features()->Standard()->Feature(28)->Available()->Value());
}

struct ByNameCase {
    const char* vendor;
    std::uint32_t signature;
    const char* name;
    std::uint8_t bit;
    const char* mnemonic;
    std::uint32_t available_leaf;  // the leaf whose register must carry the bit (0: never available)
};

// The search ignores case, and the first row with the name fixes the set to look in; the vendor's
// layout then decides what is at that position. This is why TM is not found for Intel: row 9 leads
// to the power set, which is empty there, although Intel has a TM at bit 29 of the standard set.
// The signature can move the slot: 0x500 is family 5, model 0, and sends PGE to slot 9, while
// 0x510 is model 1 and keeps slot 13.
TEST_F(FeaturesTest, FeatureByNameAndItsCorrections) {
    const ByNameCase cases[] = {
        {"AuthenticAMD", 0x00000F29, "mmx+", 22, "MMX+", 0x80000001U},
        {"CyrixInstead", 0x00000F29, "MMX+", 24, "MMX+", 0x80000001U},
        {"GenuineTMx86", 0x00000F29, "Mmx+", 22, "MMX+", 0x80000001U},
        {"GenuineIntel", 0x00000F29, "MMX+", kNoBit, "RES", 0},          // kind 3 has no MMX+ for Intel
        {"AuthenticAMD", 0x00000500, "PGE", 9, "APIC", 1},               // family 5 model 0: slot 9
        {"AuthenticAMD", 0x00000510, "PGE", 13, "PGE", 1},
        {"AuthenticAMD", 0x00000600, "SEP", kNoBit, "RES", 0},           // slot 10 is empty in kind 1
        {"GenuineIntel", 0x00000600, "SEP", 11, "SEP", 1},
        {"GenuineIntel", 0x00000F29, "TM", kNoBit, "RES", 0},            // row 9 selects kind 4
        {"AuthenticAMD", 0x00000F29, "tm", 4, "TM", 0x80000007U},
        {"GenuineIntel", 0x00000F29, "FPU", 0, "FPU", 1},
        {"GenuineIntel", 0x00000F29, "TM2", 7, "TM2", 1},
        {"AuthenticAMD", 0x00000F29, "NX", 20, "NX", 0x80000001U},
        {"GenuineIntel", 0x00000F29, "NX", kNoBit, "RES", 0},
        {"AuthenticAMD", 0x00000F29, "LM", 29, "LM", 0x80000001U},
        {"GenuineIntel", 0x00000F29, "XYZ", kNoBit, "RES", 0},
        {"GenuineIntel", 0x00000F29, "", kNoBit, "RES", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.vendor << " " << std::hex << c.signature << " " << c.name);
        // Removes the register bits that the previous row set; without this the check for an
        // unavailable feature could fail.
        P0().leaves.clear();
        Make(c.vendor, c.signature);
        const auto f = Info()->Features()->FeatureByName(c.name);
        EXPECT_EQ(f->Bit(), c.bit);
        EXPECT_EQ(f->Mnemonic(), c.mnemonic);
        // Make leaves the registers without feature bits, so even a feature that was found must
        // read as unavailable at this point.
        EXPECT_FALSE(f->Available()->Value());
        // Has to come before the shift below, since the bit of these rows is kNoBit and not a
        // position in a register.
        if (c.available_leaf == 0) continue;
        const std::uint32_t bits = 1U << c.bit;
        // Among the rows that use leaf 1, only TM2 has bit 7, and it belongs to the ECX set; the
        // others go to EDX. MMX+ for AMD shows the other branch: 1 << 22 in EDX of 0x80000001.
        if (c.available_leaf == 1) P0().Signature(c.signature, 0, c.bit == 7 ? bits : 0, c.bit == 7 ? 0 : bits);
        else P0().Leaf(c.available_leaf, 0, 0, 0, bits);
        EXPECT_TRUE(Info()->Features()->FeatureByName(c.name)->Available()->Value());
    }
}

TEST_F(FeaturesTest, SetByNameLooksInItsOwnSlotsOnly) {
    Make("GenuineIntel");
    EXPECT_EQ(Info()->Features()->Standard()->FeatureByName("htt")->Bit(), 28);
    // TM2 is a kind 2 feature, so the standard set does not find it, although the search across
    // the sets does.
    EXPECT_EQ(Info()->Features()->Standard()->FeatureByName("TM2")->Bit(), kNoBit);
    // The set searches its own slots and finds bit 29, where the search across the sets gives the
    // placeholder for the same Intel processor.
    EXPECT_EQ(Info()->Features()->Standard()->FeatureByName("tm")->Bit(), 29);
    // Kinds 0 and 9 name no set. They act as an empty set that can still be asked for a count or a
    // feature.
    EXPECT_EQ(MakeFeatureSet(Facade(), 0, 0)->Count()->Value(), 0U);
    EXPECT_EQ(MakeFeatureSet(Facade(), 0, 9)->Feature(0)->Bit(), kNoBit);
}

}  // namespace
}  // namespace bw::cpu
