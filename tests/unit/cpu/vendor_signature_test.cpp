/*
 * Covers the path from raw leaves to identity: the leaf 0 text picks a vendor row, the leaf 1 EAX
 * value is decoded into type, family, model and stepping, and the brand index comes from EBX. The
 * decoder is tested directly with plain numbers, while the object tests go through Info() on the
 * scripted processor. Scripted leaves persist within a test until overwritten, so later steps
 * build on the earlier ones.
 */
#include "cpu/vendor.h"

#include "scripted_cpu.h"

namespace bw::cpu {
namespace {

using namespace bw::testing;

class VendorTest : public CpuTest {};

struct VendorCase {
    const char* id;
    std::uint8_t code;
    const char* vendor_id;
    const char* company;
    std::uint8_t feature_style, cache_style;
};

// The match covers all twelve characters exactly, and any other text gets the placeholder row with
// both styles 0. Each pass overwrites leaf 0 and asks Info() again for a new answer.
TEST_F(VendorTest, IdentificationTextPicksTheTableRow) {
    const VendorCase cases[] = {
        {"GenuineIntel", vcIntel, "GenuineIntel", "Intel Corporation", 1, 0},
        {"AuthenticAMD", vcAmd, "AuthenticAMD", "Advanced Micro Devices", 2, 1},
        {"CyrixInstead", vcCyrix, "CyrixInstead", "Via Technologies Inc", 3, 2},
        {"CentaurHauls", vcCentaur, "CentaurHauls", "Via Technologies Inc", 0, 1},
        {"NexGenDriven", vcNexGen, "NexGenDriven", "NexGen Inc", 0, 0},
        {"UMC UMC UMC ", vcUmc, "UMC UMC UMC ", "United Microelectronics Corp", 0, 0},
        {"RiseRiseRise", vcRise, "RiseRiseRise", "Rise Technology", 0, 0},
        {"GenuineTMx86", vcTransmeta, "GenuineTMx86", "Transmeta", 2, 1},
        {"genuineintel", vcUnknown, "BadCpuVendor", "Unknown Vendor", 0, 0},  // letter case counts
        {"UMC UMC UMCX", vcUnknown, "BadCpuVendor", "Unknown Vendor", 0, 0},  // so does the last blank
        {"HygonGenuine", vcUnknown, "BadCpuVendor", "Unknown Vendor", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        P0().Vendor(c.id);
        const auto vendor = Info()->Vendor();
        EXPECT_EQ(vendor->Vendor(), c.code);
        EXPECT_EQ(vendor->VendorId(), c.vendor_id);
        EXPECT_EQ(vendor->CompanyName(), c.company);
        EXPECT_EQ(vendor->FeatureStyle(), c.feature_style);
        EXPECT_EQ(vendor->CacheStyle(), c.cache_style);
    }
    // The scripted processor answers a leaf it lacks with zero registers, so the text is twelve
    // NULs and matches no row.
    P0().leaves.clear();  // no leaf 0 answer at all
    EXPECT_EQ(Info()->Vendor()->Vendor(), vcUnknown);
    // The trailing blank is part of the stored short name.
    EXPECT_EQ(VendorInfo(vcCentaur).ShortName, "Via ");
    // Codes 0 and 10 name no vendor row and give the placeholder instead of failing.
    EXPECT_EQ(VendorInfo(0).VendorId, "BadCpuVendor");
    EXPECT_EQ(VendorInfo(10).VendorId, "BadCpuVendor");
}

struct SignatureCase {
    std::uint32_t s;
    std::uint32_t type, family, model, stepping;
    // These say whether the base field is 15, the value that brings in the extended bits, not
    // whether those bits are nonzero: 0xF29 counts as extended with family still 15.
    bool family_extended, model_extended;
};

// For 0x0FFF3FFF the family is 15 + 255 = 270 and the model 15 + 15 = 30. The extended model is
// added only when the base model is 15, whatever the family, so 0x00100F42 has family 15 + 1 = 16
// and model 4.
TEST(SignatureDecoding, FieldsAndExtendedBits) {
    const SignatureCase cases[] = {
        {0x00000F29, 0, 15, 2, 9, true, false},
        {0x00100F42, 0, 16, 4, 2, true, false},
        {0x000006F6, 0, 6, 15, 6, false, true},
        {0x000106F1, 0, 6, 16, 1, false, true},  // extended model bits added unshifted
        {0x000306A9, 0, 6, 10, 9, false, false}, // model bits 0xA: extended bits ignored
        {0x00001632, 1, 6, 3, 2, false, false},
        {0x0FFF3FFF, 3, 270, 30, 15, true, true},
        {0, 0, 0, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.s);
        EXPECT_EQ(DecodeSignature(c.s, skType), c.type);
        EXPECT_EQ(DecodeSignature(c.s, skFamily), c.family);
        EXPECT_EQ(DecodeSignature(c.s, skModel), c.model);
        EXPECT_EQ(DecodeSignature(c.s, skStepping), c.stepping);
        EXPECT_EQ(DecodeSignature(c.s, skPlain), c.s);
        // A selector that names no field gives 0.
        EXPECT_EQ(DecodeSignature(c.s, 9), 0U);
        EXPECT_EQ(SignatureFieldExtended(c.s, skFamily), c.family_extended);
        EXPECT_EQ(SignatureFieldExtended(c.s, skModel), c.model_extended);
        EXPECT_FALSE(SignatureFieldExtended(c.s, skStepping));
        EXPECT_FALSE(SignatureFieldExtended(c.s, skPlain));
    }
}

TEST_F(VendorTest, SignatureObjectReadsLeafOne) {
    P0().Vendor("GenuineIntel", 1).Signature(0x000306A9, 0x00100800);
    const auto signature = Info()->Signature();
    EXPECT_EQ(signature->AsText(), "x86 Family 6 Model 10 Stepping 9");
    EXPECT_EQ(signature->Signature()->Value(), 0x000306A9U);
    EXPECT_EQ(signature->Family()->Value()->Value(), 6U);
    EXPECT_FALSE(signature->Model()->IsExtended()->Value());

    // Only leaf 0 is replaced. Leaf 1 still holds 0x000306A9, so the zeros show that the highest
    // leaf number is respected.
    P0().Vendor("GenuineIntel", 0);  // leaf 1 out of range
    EXPECT_EQ(Info()->Signature()->AsText(), "x86 Family 0 Model 0 Stepping 0");
    EXPECT_EQ(Info()->Signature()->BrandIndex()->Value()->Value(), 0U);
}

// For an AMD processor of family 15, model 5, a zero low byte in leaf 1's EBX sends the lookup to
// leaf 0x80000001.
TEST_F(VendorTest, BrandIndexAmdCase) {
    P0().Vendor("AuthenticAMD", 1).Signature(0x00000F50, 0).Extended(0x80000001U).Leaf(0x80000001U, 0, 0x12345);
    EXPECT_EQ(Info()->Signature()->BrandIndex()->Value()->Value(), 0x12345U);  // whole EBX of 0x80000001

    // A nonzero low byte wins: 0x1234507 gives 7, though the extended leaf still holds 0x12345.
    P0().Signature(0x00000F50, 0x1234507);
    EXPECT_EQ(Info()->Signature()->BrandIndex()->Value()->Value(), 7U);

    P0().Signature(0x00000F40, 0);  // model 4: not the AMD case
    EXPECT_EQ(Info()->Signature()->BrandIndex()->Value()->Value(), 0U);

    // Only the low byte counts here too, so 0xAB08 gives 8.
    P0().Vendor("GenuineIntel", 1).Signature(0x00000F50, 0x0000AB08);
    EXPECT_EQ(Info()->Signature()->BrandIndex()->Value()->Value(), 8U);
    EXPECT_FALSE(Info()->Signature()->BrandIndex()->IsExtended()->Value());
}

}  // namespace
}  // namespace bw::cpu
