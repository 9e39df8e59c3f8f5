/*
 * Checks how a processor gets its display name. The brand text held in CPUID leaves comes first
 * when the extended range reaches 0x80000004; Transmeta processors use a range of their own
 * instead. Without such a text the name is looked up by vendor, signature and, for Intel, brand
 * index, cache and serial-number flag, and a generic name built from family, model and stepping is
 * the last resort. FromLookup tells the two sources apart, so the tests check it beside the name.
 * The fixture's Old sets up a processor without brand leaves for the lookup cases.
 */
#include "cpu/name.h"

#include "scripted_cpu.h"

namespace bw::cpu {
namespace {

using namespace bw::testing;

class NameTest : public CpuTest {
protected:
    // A processor without brand leaves: the extended range ends below 0x80000004.
    void Old(std::string_view vendor, std::uint32_t signature, std::uint32_t brand_index = 0) {
        // The table test calls this once for each row, so leaves of an earlier row have to go
        // first.
        P0().leaves.clear();
        // The highest standard leaf is 2 because Intel's cache descriptors are read from leaf 2;
        // with a limit of 1 the level-2 size would be unknown.
        P0().Vendor(vendor, 2).Signature(signature, brand_index).Extended(0x80000001U);
    }
    // Starts from Info() on each call, so a test can change leaves and ask for the name again.
    std::string Name() { return Info()->Name()->Name(); }
};

// Blanks inside the text survive, such as the double ones around "CPU", because the name is
// reported as the processor spells it. Leading NULs are skipped before the end is searched for;
// otherwise a text that starts with NULs would come out empty instead of as "AMD".
TEST_F(NameTest, BrandTextIsTrimmedOnlyAtItsEnds) {
    P0().Vendor("GenuineIntel", 1).Extended(0x80000004U).Brand("   Intel(R) Xeon(R)  CPU   E5-2680 0 @ 2.70GHz");
    EXPECT_EQ(Name(), "Intel(R) Xeon(R)  CPU   E5-2680 0 @ 2.70GHz");
    EXPECT_FALSE(Info()->Name()->FromLookup()->Value());

    // The length of 7 is given so that the final NUL becomes part of the string; built from the
    // literal alone, the string would stop before it.
    P0().Brand(std::string(" \t\x01   \0", 7));  // blanks, controls and NULs only: empty, no table
    // A blank brand text still counts as the answer. The lookup is chosen by the range of the
    // extended leaves, not by whether the text has any content.
    EXPECT_EQ(Name(), "");

    // The name ends at its first NUL: what firmware leaves behind it never reaches the report.
    EXPECT_EQ(TrimBrand(std::string("\0\0AMD\0K6\0\0\0", 11)), "AMD");
    // The text is cut at the NUL after the tab, which leaves "  Acme \t", and trimming then gives
    // "Acme". Trimming blanks and NULs from both ends without the cut would keep "X1".
    EXPECT_EQ(TrimBrand(std::string("  Acme \t\0\0 X1", 13)), "Acme");
}

// A real processor: blanks, the name, blanks, eight NULs, then "728", a NUL and "MHz".
TEST_F(NameTest, ARealBrandTextEndsAtItsFirstNul) {
    P0().Vendor("GenuineIntel", 1).Extended(0x80000004U);
    // Each register holds four characters, lowest byte first: 0x65727053 is the bytes 53 70 72 65,
    // "Spre", and 0x72746461 is "adtr". The first two registers are eight blanks, which trimming
    // removes.
    P0().Leaf(0x80000002U, 0x20202020U, 0x20202020U, 0x65727053U, 0x72746461U);
    // Continues with "um S", "C985", "3I-I" and "A" followed by three blanks. Those blanks stand
    // before the first NUL, so the cut alone does not remove them and the end has to be trimmed
    // too.
    P0().Leaf(0x80000003U, 0x53206D75U, 0x35383943U, 0x492D4933U, 0x20202041U);
    // The first two registers are the eight NULs that end the name. The text in the last two would
    // be appended to it if NULs were merely dropped.
    P0().Leaf(0x80000004U, 0x00000000U, 0x00000000U, 0x00383237U, 0x007A484DU);
    EXPECT_EQ(Name(), "Spreadtrum SC9853I-IA");
    EXPECT_FALSE(Info()->Name()->FromLookup()->Value());
}

// One processor without brand text and the name it must get. The signature reads by hex digits
// from the right as stepping, model and family, with the processor type above them: 0x1633 is type
// 1, family 6, model 3, stepping 3. The defaults describe a processor with no brand index, no
// level-2 cache and no serial number, so a row names just what differs.
struct LookupCase {
    const char* vendor;
    std::uint32_t signature;
    const char* name;
    // Zero means the processor gives no brand index, and the lookup goes straight to family and
    // model.
    std::uint32_t brand_index = 0;
    std::uint32_t level2_descriptor = 0;  // Intel leaf-2 descriptor (0: none, no level-2 cache)
    // Sets bit 18 of leaf 1 EDX, the PSN feature. It separates names that share a signature: 0x660
    // without level-2 cache is a Mobile Celeron with the flag and a Celeron without it.
    bool serial_flag = false;
};

constexpr const char* kIntel = "GenuineIntel";

// Intel's first stage: every brand index, on both sides of signature 0xF13 (family 15 model 1, where
// the second stage gives the generic name).
const LookupCase kIntelBrandIndex[] = {
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Celeron", .brand_index = 1},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Celeron", .brand_index = 1},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Pentium III", .brand_index = 2},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Pentium III", .brand_index = 2},
    {.vendor = kIntel, .signature = 0x681, .name = "Intel Pentium III", .brand_index = 2},  // wins over model 8
    {.vendor = kIntel, .signature = 0x6B1, .name = "Intel Celeron", .brand_index = 3},
    {.vendor = kIntel, .signature = 0x6B4, .name = "Intel Pentium III Xeon", .brand_index = 3},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Pentium III Xeon", .brand_index = 3},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Pentium III", .brand_index = 4},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Pentium III", .brand_index = 4},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel x86 Family 15 Model 1 Stepping 2", .brand_index = 5},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel x86 Family 15 Model 1 Stepping 3", .brand_index = 5},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Mobile Pentium III", .brand_index = 6},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Mobile Pentium III", .brand_index = 6},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Mobile Celeron", .brand_index = 7},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Mobile Celeron", .brand_index = 7},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Pentium 4", .brand_index = 8},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Geniune Processor", .brand_index = 8},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Pentium 4", .brand_index = 9},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Geniune Processor", .brand_index = 9},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Celeron", .brand_index = 10},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Celeron", .brand_index = 10},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Xeon MP", .brand_index = 11},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Xeon", .brand_index = 11},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Xeon MP", .brand_index = 12},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Xeon MP", .brand_index = 12},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel x86 Family 15 Model 1 Stepping 2", .brand_index = 13},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel x86 Family 15 Model 1 Stepping 3", .brand_index = 13},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Xeon", .brand_index = 14},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Mobile Pentium 4", .brand_index = 14},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel Mobile Celeron", .brand_index = 15},
    {.vendor = kIntel, .signature = 0xF13, .name = "Intel Mobile Celeron", .brand_index = 15},
    {.vendor = kIntel, .signature = 0xF12, .name = "Intel x86 Family 15 Model 1 Stepping 2", .brand_index = 16},
    {.vendor = kIntel, .signature = 0xF24, .name = "Intel x86 Family 15 Model 2 Stepping 4", .brand_index = 255},
};

// Intel's second stage (brand index 0), by family and model; family 6 by type, level-2 size and the
// serial-number flag.
const LookupCase kIntelFamilyModel[] = {
    {.vendor = kIntel, .signature = 0x440, .name = "Intel 80486SX"},
    {.vendor = kIntel, .signature = 0x470, .name = "Intel 80486DX2"},
    {.vendor = kIntel, .signature = 0x480, .name = "Intel 80486DX4"},
    {.vendor = kIntel, .signature = 0x400, .name = "Intel x86 Family 4 Model 0 Stepping 0"},
    {.vendor = kIntel, .signature = 0x490, .name = "Intel x86 Family 4 Model 9 Stepping 0"},
    {.vendor = kIntel, .signature = 0x500, .name = "Intel Pentium"},
    {.vendor = kIntel, .signature = 0x510, .name = "Intel Pentium"},
    {.vendor = kIntel, .signature = 0x520, .name = "Intel Pentium"},
    {.vendor = kIntel, .signature = 0x570, .name = "Intel Pentium"},
    {.vendor = kIntel, .signature = 0x530, .name = "Intel Pentium Overdrive"},
    {.vendor = kIntel, .signature = 0x543, .name = "Intel Pentium MMX"},
    {.vendor = kIntel, .signature = 0x550, .name = "Intel x86 Family 5 Model 5 Stepping 0"},
    {.vendor = kIntel, .signature = 0x580, .name = "Intel x86 Family 5 Model 8 Stepping 0"},
    {.vendor = kIntel, .signature = 0x600, .name = "Intel Pentium Pro"},
    {.vendor = kIntel, .signature = 0x619, .name = "Intel Pentium Pro"},
    {.vendor = kIntel, .signature = 0x633, .name = "Intel Pentium II"},
    {.vendor = kIntel, .signature = 0x1633, .name = "Intel Pentium II Overdrive"},  // processor type 1
    {.vendor = kIntel, .signature = 0x2633, .name = "Intel Pentium II"},            // processor type 2
    {.vendor = kIntel, .signature = 0x652, .name = "Intel Celeron"},                // no level-2 cache
    {.vendor = kIntel, .signature = 0x652, .name = "Intel Pentium II", .level2_descriptor = 0x41},  // 128 KiB
    {.vendor = kIntel, .signature = 0x652, .name = "Intel Pentium II", .level2_descriptor = 0x43},
    {.vendor = kIntel, .signature = 0x652, .name = "Intel Pentium II Xeon", .level2_descriptor = 0x44},  // 1 MiB
    {.vendor = kIntel, .signature = 0x660, .name = "Intel Mobile Pentium II", .level2_descriptor = 0x41},
    {.vendor = kIntel, .signature = 0x660, .name = "Intel Mobile Celeron", .serial_flag = true},
    {.vendor = kIntel, .signature = 0x660, .name = "Intel Celeron"},
    {.vendor = kIntel, .signature = 0x672, .name = "Intel Pentium III", .level2_descriptor = 0x43},
    {.vendor = kIntel, .signature = 0x672, .name = "Intel Pentium III Xeon", .level2_descriptor = 0x44},
    {.vendor = kIntel, .signature = 0x621, .name = "Intel x86 Family 6 Model 2 Stepping 1"},
    {.vendor = kIntel, .signature = 0x640, .name = "Intel x86 Family 6 Model 4 Stepping 0"},
    {.vendor = kIntel, .signature = 0x681, .name = "Intel x86 Family 6 Model 8 Stepping 1", .level2_descriptor = 0x43},
    {.vendor = kIntel, .signature = 0x300, .name = "Intel x86 Family 3 Model 0 Stepping 0"},
    {.vendor = kIntel, .signature = 0xF00, .name = "Intel x86 Family 15 Model 0 Stepping 0"},
};

// Every row of the other vendors' tables, their generic fallbacks and short names.
const LookupCase kOtherVendors[] = {
    {.vendor = "AuthenticAMD", .signature = 0x435, .name = "AMD AM486DX2"},
    {.vendor = "AuthenticAMD", .signature = 0x470, .name = "AMD AM486DX2"},
    {.vendor = "AuthenticAMD", .signature = 0x480, .name = "AMD AM486DX2"},
    {.vendor = "AuthenticAMD", .signature = 0x490, .name = "AMD AM486DX2"},
    {.vendor = "AuthenticAMD", .signature = 0x4E4, .name = "AMD AM5x86"},
    {.vendor = "AuthenticAMD", .signature = 0x4F0, .name = "AMD AM5x86"},
    {.vendor = "AuthenticAMD", .signature = 0x500, .name = "AMD K5"},
    {.vendor = "AuthenticAMD", .signature = 0x510, .name = "AMD K5"},
    {.vendor = "AuthenticAMD", .signature = 0x524, .name = "AMD K5"},
    {.vendor = "AuthenticAMD", .signature = 0x530, .name = "AMD K5"},
    {.vendor = "AuthenticAMD", .signature = 0x560, .name = "AMD K6"},
    {.vendor = "AuthenticAMD", .signature = 0x570, .name = "AMD K6"},
    {.vendor = "AuthenticAMD", .signature = 0x58C, .name = "AMD K6 2"},
    {.vendor = "AuthenticAMD", .signature = 0x590, .name = "AMD K6 III"},
    {.vendor = "AuthenticAMD", .signature = 0x5D0, .name = "AMD K6 III"},
    {.vendor = "AuthenticAMD", .signature = 0x440, .name = "AMD x86 Family 4 Model 4 Stepping 0"},
    {.vendor = "AuthenticAMD", .signature = 0x540, .name = "AMD x86 Family 5 Model 4 Stepping 0"},
    {.vendor = "AuthenticAMD", .signature = 0x5A0, .name = "AMD x86 Family 5 Model 10 Stepping 0"},
    {.vendor = "AuthenticAMD", .signature = 0x642, .name = "AMD x86 Family 6 Model 4 Stepping 2"},
    {.vendor = "CyrixInstead", .signature = 0x440, .name = "Cyrix Media GX"},
    {.vendor = "CyrixInstead", .signature = 0x490, .name = "Cyrix Cx5x86"},
    {.vendor = "CyrixInstead", .signature = 0x520, .name = "Cyrix 6x86"},
    {.vendor = "CyrixInstead", .signature = 0x540, .name = "Cyrix GXm"},
    {.vendor = "CyrixInstead", .signature = 0x600, .name = "Cyrix 6x86MX"},
    {.vendor = "CyrixInstead", .signature = 0x650, .name = "Cyrix M2"},
    {.vendor = "CyrixInstead", .signature = 0x660, .name = "Via Cyrix III"},
    {.vendor = "CyrixInstead", .signature = 0x670, .name = "Via Cyrix III"},
    {.vendor = "CyrixInstead", .signature = 0x680, .name = "Via Cyrix III"},
    {.vendor = "CyrixInstead", .signature = 0x450, .name = "Cyrix x86 Family 4 Model 5 Stepping 0"},
    {.vendor = "CyrixInstead", .signature = 0x500, .name = "Cyrix x86 Family 5 Model 0 Stepping 0"},
    {.vendor = "CyrixInstead", .signature = 0x610, .name = "Cyrix x86 Family 6 Model 1 Stepping 0"},
    {.vendor = "CyrixInstead", .signature = 0x710, .name = "Cyrix x86 Family 7 Model 1 Stepping 0"},
    {.vendor = "CentaurHauls", .signature = 0x540, .name = "IDT WinChip"},
    {.vendor = "CentaurHauls", .signature = 0x585, .name = "IDT WinChip 2"},
    {.vendor = "CentaurHauls", .signature = 0x590, .name = "IDT WinChip 3"},
    {.vendor = "CentaurHauls", .signature = 0x550, .name = "Via x86 Family 5 Model 5 Stepping 0"},
    {.vendor = "CentaurHauls", .signature = 0x670, .name = "Via x86 Family 6 Model 7 Stepping 0"},
    {.vendor = "NexGenDriven", .signature = 0x500, .name = "NexGen Nx586"},
    {.vendor = "NexGenDriven", .signature = 0x510, .name = "NexGen x86 Family 5 Model 1 Stepping 0"},
    {.vendor = "NexGenDriven", .signature = 0x400, .name = "NexGen x86 Family 4 Model 0 Stepping 0"},
    {.vendor = "UMC UMC UMC ", .signature = 0x410, .name = "UMC U5D"},
    {.vendor = "UMC UMC UMC ", .signature = 0x420, .name = "UMC U5D"},
    {.vendor = "UMC UMC UMC ", .signature = 0x430, .name = "UMC x86 Family 4 Model 3 Stepping 0"},
    {.vendor = "UMC UMC UMC ", .signature = 0x510, .name = "UMC x86 Family 5 Model 1 Stepping 0"},
    {.vendor = "RiseRiseRise", .signature = 0x500, .name = "Rise iDragon"},
    {.vendor = "RiseRiseRise", .signature = 0x520, .name = "Rise iDragon II"},
    {.vendor = "RiseRiseRise", .signature = 0x510, .name = "Rise x86 Family 5 Model 1 Stepping 0"},
    {.vendor = "RiseRiseRise", .signature = 0x580, .name = "Rise x86 Family 5 Model 8 Stepping 0"},
    {.vendor = "GenuineTMx86", .signature = 0x543, .name = "Transmeta x86 Family 5 Model 4 Stepping 3"},
    {.vendor = "SomeoneElse!", .signature = 0x543, .name = "Unknown x86 Family 5 Model 4 Stepping 3"},
};

// Runs the three tables through the same steps. For Intel the brand index is tried first and ends
// the search when it gives a name: 0x681 with index 2 is a Pentium III, although family 6 model 8
// alone has just the generic name. An index without a name, such as 5, falls through to family and
// model, so 0xF12 becomes "Family 15 Model 1 Stepping 2". For some indices the signature decides
// as well: index 8 gives Pentium 4 at 0xF12 and another name from 0xF13.
TEST_F(NameTest, VendorTables) {
    using Table = std::span<const LookupCase>;
    // The tables differ in length and so in type; a span gives them one type for the loop.
    for (const Table table : {Table(kIntelBrandIndex), Table(kIntelFamilyModel), Table(kOtherVendors)}) {
        for (const auto& c : table) {
            SCOPED_TRACE(::testing::Message() << c.vendor << " " << std::hex << c.signature << " brand "
                                              << c.brand_index << " descriptor " << c.level2_descriptor);
            // Must come before the two lines below, because it clears the leaves and writes leaf 1
            // without feature bits.
            Old(c.vendor, c.signature, c.brand_index);
            // Writes leaf 1 again in full, so signature and brand index are repeated beside the
            // flag; leaving the index out would reset it to 0 and change the path of the lookup.
            if (c.serial_flag) P0().Signature(c.signature, c.brand_index, 0, 1U << 18);
            // The low byte of leaf 2 EAX says how many times the leaf must be executed, here once,
            // and the descriptor goes into the byte above it: 0x43 becomes 0x4301. A descriptor of
            // 0 leaves 0x0001, which describes no cache. For family 6 model 5 this makes the
            // difference between Celeron with none, Pentium II with 0x41 or 0x43, and Pentium II
            // Xeon with 0x44.
            P0().Leaf(2, c.level2_descriptor << 8 | 1U);
            // The generic names count as lookups too, so this holds for the rows that no table
            // entry matches.
            EXPECT_TRUE(Info()->Name()->FromLookup()->Value());
            EXPECT_EQ(Name(), c.name);
        }
    }
}

// The vendor has no table and no short name, yet the name does not begin with "Unknown": brand
// text is used whoever made the processor. The three blanks at the end are trimmed and the two
// inside stay.
TEST_F(NameTest, UnknownVendorWithBrandTextUsesIt) {
    P0().Vendor("HygonGenuine", 1).Extended(0x80000004U).Brand("Hygon C86 3185  8-core Processor   ");
    EXPECT_EQ(Name(), "Hygon C86 3185  8-core Processor");
}

TEST_F(NameTest, TransmetaReadsItsOwnRange) {
    // The ordinary brand leaves are present and in range on purpose. If the vendor were not
    // checked first, the name would come out as "not used".
    P0().Vendor("GenuineTMx86", 1).Signature(0x543).Extended(0x80000004U).Brand("not used");
    // 0x80860006 is the last of the four text leaves, so this is the lowest limit at which the
    // text can be read whole.
    P0().Leaf(0x80860000U, 0x80860006U);
    const char text[] = "Transmeta(tm) Crusoe(tm) Processor TM5800";
    std::string padded(text);
    // Four leaves of four registers with four characters each make 64. The text has 41 characters,
    // so it ends inside the third leaf and the NULs behind it must not reach the name.
    padded.resize(64, '\0');
    for (std::uint32_t i = 0; i < 4; ++i) {
        // Leaf number i takes the 16 characters from i * 16 on: 0x80860004 holds characters 16 to
        // 31. The slices go to EAX, EBX, ECX and EDX in that order, and the name depends on
        // reading them back the same way.
        const std::string_view part = std::string_view(padded).substr(i * 16, 16);
        P0().Leaf(0x80860003U + i, Chars(part.substr(0, 4)), Chars(part.substr(4, 4)), Chars(part.substr(8, 4)),
                  Chars(part.substr(12, 4)));
    }
    // Text from the vendor's own range counts as brand text, not as a lookup.
    EXPECT_FALSE(Info()->Name()->FromLookup()->Value());
    EXPECT_EQ(Name(), text);

    P0().Leaf(0x80860000U, 0x80860005U);  // range ends below 0x80860006: the generic name
    EXPECT_TRUE(Info()->Name()->FromLookup()->Value());
    // Family 5, model 4 and stepping 3 come from signature 0x543. The ordinary brand text is still
    // there and still ignored, so a range that is too short leads to the lookup and not to those
    // leaves.
    EXPECT_EQ(Name(), "Transmeta x86 Family 5 Model 4 Stepping 3");
}

}  // namespace
}  // namespace bw::cpu
