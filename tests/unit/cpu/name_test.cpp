#include "cpu/name.h"

#include "scripted_cpu.h"

namespace bw::cpu::testing {
namespace {

class NameTest : public CpuTest {
protected:
    // A processor without brand leaves: the extended range ends below 0x80000004.
    void Old(std::string_view vendor, std::uint32_t signature, std::uint32_t brand_index = 0) {
        P0().leaves.clear();
        P0().Vendor(vendor, 2).Signature(signature, brand_index).Extended(0x80000001U);
    }
    std::string Name() { return Info()->Name()->Name(); }
};

TEST_F(NameTest, BrandTextIsTrimmedOnlyAtItsEnds) {
    P0().Vendor("GenuineIntel", 1).Extended(0x80000004U).Brand("   Intel(R) Xeon(R)  CPU   E5-2680 0 @ 2.70GHz");
    EXPECT_EQ(Name(), "Intel(R) Xeon(R)  CPU   E5-2680 0 @ 2.70GHz");
    EXPECT_FALSE(Info()->Name()->FromLookup()->Value());

    P0().Brand(std::string(" \t\x01   ", 7));  // blanks, controls and NULs only: empty, no table
    EXPECT_EQ(Name(), "");

    // The name ends at its first NUL: what firmware leaves behind it never reaches the report.
    EXPECT_EQ(TrimBrand(std::string("\0\0AMD\0K6\0\0", 11)), "AMD");
    EXPECT_EQ(TrimBrand(std::string("  Acme \t\0\0 X1", 16)), "Acme");
}

// A real processor: blanks, the name, blanks, eight NULs, then "728", a NUL and "MHz".
TEST_F(NameTest, ARealBrandTextEndsAtItsFirstNul) {
    P0().Vendor("GenuineIntel", 1).Extended(0x80000004U);
    P0().Leaf(0x80000002U, 0x20202020U, 0x20202020U, 0x65727053U, 0x72746461U);
    P0().Leaf(0x80000003U, 0x53206D75U, 0x35383943U, 0x492D4933U, 0x20202041U);
    P0().Leaf(0x80000004U, 0x00000000U, 0x00000000U, 0x00383237U, 0x007A484DU);
    EXPECT_EQ(Name(), "Spreadtrum SC9853I-IA");
    EXPECT_FALSE(Info()->Name()->FromLookup()->Value());
}

struct LookupCase {
    const char* vendor;
    std::uint32_t signature;
    std::uint32_t brand_index;
    std::uint32_t level2_descriptor;  // Intel leaf-2 descriptor (0: none)
    bool serial_flag;
    const char* name;
};

TEST_F(NameTest, VendorTables) {
    const LookupCase cases[] = {
        // Intel, first stage by brand index and raw signature.
        {"GenuineIntel", 0x00000681, 2, 0, false, "Intel Pentium III"},  // first stage wins over model 8
        {"GenuineIntel", 0x000006B1, 3, 0, false, "Intel Celeron"},
        {"GenuineIntel", 0x000006B4, 3, 0, false, "Intel Pentium III Xeon"},
        {"GenuineIntel", 0x00000F12, 8, 0, false, "Intel Pentium 4"},
        {"GenuineIntel", 0x00000F13, 8, 0, false, "Intel Geniune Processor"},
        {"GenuineIntel", 0x00000F12, 9, 0, false, "Intel Pentium 4"},
        {"GenuineIntel", 0x00000F12, 11, 0, false, "Intel Xeon MP"},
        {"GenuineIntel", 0x00000F13, 11, 0, false, "Intel Xeon"},
        {"GenuineIntel", 0x00000F13, 12, 0, false, "Intel Xeon MP"},
        {"GenuineIntel", 0x00000F12, 14, 0, false, "Intel Xeon"},
        {"GenuineIntel", 0x00000F13, 14, 0, false, "Intel Mobile Pentium 4"},
        {"GenuineIntel", 0x00000F13, 15, 0, false, "Intel Mobile Celeron"},
        {"GenuineIntel", 0x00000F13, 6, 0, false, "Intel Mobile Pentium III"},
        {"GenuineIntel", 0x00000F13, 7, 0, false, "Intel Mobile Celeron"},
        {"GenuineIntel", 0x00000F13, 10, 0, false, "Intel Celeron"},
        {"GenuineIntel", 0x00000F24, 5, 0, false, "Intel x86 Family 15 Model 2 Stepping 4"},
        {"GenuineIntel", 0x00000F24, 16, 0, false, "Intel x86 Family 15 Model 2 Stepping 4"},
        // Intel, second stage by family and model.
        {"GenuineIntel", 0x00000440, 0, 0, false, "Intel 80486SX"},
        {"GenuineIntel", 0x00000470, 0, 0, false, "Intel 80486DX2"},
        {"GenuineIntel", 0x00000480, 0, 0, false, "Intel 80486DX4"},
        {"GenuineIntel", 0x00000490, 0, 0, false, "Intel x86 Family 4 Model 9 Stepping 0"},
        {"GenuineIntel", 0x00000570, 0, 0, false, "Intel Pentium"},
        {"GenuineIntel", 0x00000530, 0, 0, false, "Intel Pentium Overdrive"},
        {"GenuineIntel", 0x00000543, 0, 0, false, "Intel Pentium MMX"},
        {"GenuineIntel", 0x00000580, 0, 0, false, "Intel x86 Family 5 Model 8 Stepping 0"},
        {"GenuineIntel", 0x00000619, 0, 0, false, "Intel Pentium Pro"},
        {"GenuineIntel", 0x00000633, 0, 0, false, "Intel Pentium II"},
        {"GenuineIntel", 0x00001633, 0, 0, false, "Intel Pentium II Overdrive"},
        {"GenuineIntel", 0x00000652, 0, 0x43, false, "Intel Pentium II"},
        {"GenuineIntel", 0x00000652, 0, 0x41, false, "Intel Pentium II"},  // exactly 128 KiB
        {"GenuineIntel", 0x00000652, 0, 0x44, false, "Intel Pentium II Xeon"},
        {"GenuineIntel", 0x00000652, 0, 0, false, "Intel Celeron"},
        {"GenuineIntel", 0x00000660, 0, 0x41, false, "Intel Mobile Pentium II"},
        {"GenuineIntel", 0x00000660, 0, 0, true, "Intel Mobile Celeron"},
        {"GenuineIntel", 0x00000660, 0, 0, false, "Intel Celeron"},
        {"GenuineIntel", 0x00000672, 0, 0x43, false, "Intel Pentium III"},
        {"GenuineIntel", 0x00000672, 0, 0x44, false, "Intel Pentium III Xeon"},
        {"GenuineIntel", 0x00000621, 0, 0, false, "Intel x86 Family 6 Model 2 Stepping 1"},
        {"GenuineIntel", 0x00000681, 0, 0, false, "Intel x86 Family 6 Model 8 Stepping 1"},
        // Other vendors.
        {"AuthenticAMD", 0x00000435, 0, 0, false, "AMD AM486DX2"},
        {"AuthenticAMD", 0x000004E4, 0, 0, false, "AMD AM5x86"},
        {"AuthenticAMD", 0x00000524, 0, 0, false, "AMD K5"},
        {"AuthenticAMD", 0x00000570, 0, 0, false, "AMD K6"},
        {"AuthenticAMD", 0x0000058C, 0, 0, false, "AMD K6 2"},
        {"AuthenticAMD", 0x000005D0, 0, 0, false, "AMD K6 III"},
        {"AuthenticAMD", 0x00000642, 0, 0, false, "AMD x86 Family 6 Model 4 Stepping 2"},
        {"CyrixInstead", 0x00000440, 0, 0, false, "Cyrix Media GX"},
        {"CyrixInstead", 0x00000490, 0, 0, false, "Cyrix Cx5x86"},
        {"CyrixInstead", 0x00000520, 0, 0, false, "Cyrix 6x86"},
        {"CyrixInstead", 0x00000540, 0, 0, false, "Cyrix GXm"},
        {"CyrixInstead", 0x00000600, 0, 0, false, "Cyrix 6x86MX"},
        {"CyrixInstead", 0x00000650, 0, 0, false, "Cyrix M2"},
        {"CyrixInstead", 0x00000670, 0, 0, false, "Via Cyrix III"},
        {"CyrixInstead", 0x00000710, 0, 0, false, "Cyrix x86 Family 7 Model 1 Stepping 0"},
        {"CentaurHauls", 0x00000540, 0, 0, false, "IDT WinChip"},
        {"CentaurHauls", 0x00000585, 0, 0, false, "IDT WinChip 2"},
        {"CentaurHauls", 0x00000590, 0, 0, false, "IDT WinChip 3"},
        {"CentaurHauls", 0x00000670, 0, 0, false, "Via x86 Family 6 Model 7 Stepping 0"},
        {"NexGenDriven", 0x00000500, 0, 0, false, "NexGen Nx586"},
        {"NexGenDriven", 0x00000510, 0, 0, false, "NexGen x86 Family 5 Model 1 Stepping 0"},
        {"UMC UMC UMC ", 0x00000410, 0, 0, false, "UMC U5D"},
        {"UMC UMC UMC ", 0x00000420, 0, 0, false, "UMC U5D"},
        {"UMC UMC UMC ", 0x00000430, 0, 0, false, "UMC x86 Family 4 Model 3 Stepping 0"},
        {"RiseRiseRise", 0x00000500, 0, 0, false, "Rise iDragon"},
        {"RiseRiseRise", 0x00000520, 0, 0, false, "Rise iDragon II"},
        {"RiseRiseRise", 0x00000580, 0, 0, false, "Rise x86 Family 5 Model 8 Stepping 0"},
        {"GenuineTMx86", 0x00000543, 0, 0, false, "Transmeta x86 Family 5 Model 4 Stepping 3"},
        {"SomeoneElse!", 0x00000543, 0, 0, false, "Unknown x86 Family 5 Model 4 Stepping 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.vendor << " " << std::hex << c.signature << " brand " << c.brand_index);
        Old(c.vendor, c.signature, c.brand_index);
        if (c.serial_flag) P0().Signature(c.signature, c.brand_index, 0, 1U << 18);
        P0().Leaf(2, c.level2_descriptor == 0 ? 0x00000001U : (c.level2_descriptor << 8 | 1U));
        EXPECT_TRUE(Info()->Name()->FromLookup()->Value());
        EXPECT_EQ(Name(), c.name);
    }
}

TEST_F(NameTest, UnknownVendorWithBrandTextUsesIt) {
    P0().Vendor("HygonGenuine", 1).Extended(0x80000004U).Brand("Hygon C86 3185  8-core Processor   ");
    EXPECT_EQ(Name(), "Hygon C86 3185  8-core Processor");
}

TEST_F(NameTest, TransmetaReadsItsOwnRange) {
    P0().Vendor("GenuineTMx86", 1).Signature(0x543).Extended(0x80000004U).Brand("not used");
    P0().Leaf(0x80860000U, 0x80860006U);
    const char text[] = "Transmeta(tm) Crusoe(tm) Processor TM5800";
    std::string padded(text);
    padded.resize(64, '\0');
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::string_view part = std::string_view(padded).substr(i * 16, 16);
        P0().Leaf(0x80860003U + i, Chars(part.substr(0, 4)), Chars(part.substr(4, 4)), Chars(part.substr(8, 4)),
                  Chars(part.substr(12, 4)));
    }
    EXPECT_FALSE(Info()->Name()->FromLookup()->Value());
    EXPECT_EQ(Name(), text);

    P0().Leaf(0x80860000U, 0x80860005U);  // range ends below 0x80860006: the generic name
    EXPECT_TRUE(Info()->Name()->FromLookup()->Value());
    EXPECT_EQ(Name(), "Transmeta x86 Family 5 Model 4 Stepping 3");
}

}  // namespace
}  // namespace bw::cpu::testing
