/*
 * Tests how cache size, line size, associativity and presence are worked out from scripted CPUID
 * answers. One path looks descriptor bytes up in a table; the other unpacks bit fields of leaves
 * 0x80000005 and 0x80000006. A test scripts the registers first, then builds the cache objects and
 * compares their text from Describe. Within a test, later steps may build on registers scripted
 * earlier, so their order matters.
 */
#include "cpu/cache.h"

#include "scripted_cpu.h"

namespace bw::cpu {
namespace {

using namespace bw::testing;

class CacheTest : public CpuTest {
protected:
    // An Intel processor whose leaf 2 reports these registers (repeat count in the low byte of EAX).
    void Intel(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        P0().Vendor("GenuineIntel", 2).Signature(0x6B1).Leaf(2, a, b, c, d);
    }
    // Joins four readings so that one comparison covers them. An absent cache gives "0/0/None/No",
    // while an ending of "None/Yes" is a cache that is there but whose associativity has no name.
    std::string Describe(const Ref<ICpuCache>& cache) {
        return std::to_string(cache->Size()->Value()) + "/" + std::to_string(cache->LineSize()->Value()) + "/" +
               cache->Associativity()->AsText() + "/" + cache->Available()->YesNo();
    }
};

// The order of the table's rows decides, not that of the bytes. EDX 0x00404300 and 0x00403C00 both
// carry 0x40 in the higher byte, yet 0x43 survives and 0x3C is cancelled: the level-2 row for 0x40
// must stay after 0x3C and before 0x43.
TEST_F(CacheTest, DescriptorTableLastMatchingRowWins) {
    struct Case {
        std::uint32_t eax, ebx, ecx, edx;
        const char *code, *data, *level2, *level3, *trace;
    } cases[] = {
        {0x00000001, 0, 0, 0x00404300, "0/0/None/No", "0/0/None/No", "524288/32/4-Way/Yes", "0/0/None/No", "0/0/None/No"},
        {0x00000001, 0, 0, 0x00403C00, "0/0/None/No", "0/0/None/No", "0/0/None/No", "0/0/None/No", "0/0/None/No"},
        {0x665B5001, 0, 0, 0x007A7000, "0/0/None/No", "8192/64/4-Way/Yes", "262144/64/8-Way/Yes", "0/0/None/No",
         "12288/0/8-Way/Yes"},
        {0x03020101, 0, 0, 0x0C040882, "16384/32/4-Way/Yes", "16384/32/4-Way/Yes", "262144/32/8-Way/Yes", "0/0/None/No",
         "0/0/None/No"},
        // Bit 31 of EDX set: its bytes are no descriptors.
        {0x00000001, 0, 0, 0x80004300, "0/0/None/No", "0/0/None/No", "0/0/None/No", "0/0/None/No", "0/0/None/No"},
        {0x00302C01, 0x00000022, 0, 0, "32768/64/8-Way/Yes", "32768/64/8-Way/Yes", "0/0/None/No", "524288/64/4-Way/Yes",
         "0/0/None/No"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.eax << " " << c.edx);
        Intel(c.eax, c.ebx, c.ecx, c.edx);
        const auto cache = Info()->Cache();
        EXPECT_EQ(Describe(cache->Level1()->Code()), c.code);
        EXPECT_EQ(Describe(cache->Level1()->Data()), c.data);
        // No table row is of the unified kind, so leaf 2 cannot fill it.
        EXPECT_EQ(Describe(cache->Level1()->Unified()), "0/0/None/No");
        EXPECT_EQ(Describe(cache->Level2()), c.level2);
        EXPECT_EQ(Describe(cache->Level3()), c.level3);
        EXPECT_EQ(Describe(cache->Trace()), c.trace);
    }
}

// Every descriptor row, reported alone in leaf 2 (after the repeat byte), read as the cache it
// describes. Descriptor 0x40 ("no cache of this level") is reported after a real one of the same
// level, which it must cancel.
struct DescriptorRowCase {
    std::uint8_t descriptor;
    std::uint8_t kind;
    const char* cache;  // size in bytes / line size / associativity / available
    std::uint8_t before = 0;
};

// Expected values are written out instead of taken from DescriptorTable(), so a wrong entry there
// shows up. The 36 rows match the size checked in AssociativityCodes; a descriptor added to the
// table needs a row here too, since EveryDescriptorRow visits only this list.
const DescriptorRowCase kDescriptorRows[] = {
    {.descriptor = 0x06, .kind = ckCode, .cache = "8192/32/4-Way/Yes"},
    {.descriptor = 0x08, .kind = ckCode, .cache = "16384/32/4-Way/Yes"},
    {.descriptor = 0x30, .kind = ckCode, .cache = "32768/64/8-Way/Yes"},
    {.descriptor = 0x0A, .kind = ckData, .cache = "8192/32/2-Way/Yes"},
    {.descriptor = 0x0C, .kind = ckData, .cache = "16384/32/4-Way/Yes"},
    {.descriptor = 0x2C, .kind = ckData, .cache = "32768/64/8-Way/Yes"},
    {.descriptor = 0x66, .kind = ckData, .cache = "8192/64/4-Way/Yes"},
    {.descriptor = 0x67, .kind = ckData, .cache = "16384/64/4-Way/Yes"},
    {.descriptor = 0x68, .kind = ckData, .cache = "32768/64/4-Way/Yes"},
    {.descriptor = 0x39, .kind = ckLevel2, .cache = "131072/64/4-Way/Yes"},
    {.descriptor = 0x3B, .kind = ckLevel2, .cache = "131072/64/2-Way/Yes"},
    {.descriptor = 0x3C, .kind = ckLevel2, .cache = "262144/64/4-Way/Yes"},
    {.descriptor = 0x40, .kind = ckLevel2, .cache = "0/0/None/No", .before = 0x3C},
    {.descriptor = 0x41, .kind = ckLevel2, .cache = "131072/32/4-Way/Yes"},
    {.descriptor = 0x42, .kind = ckLevel2, .cache = "262144/32/4-Way/Yes"},
    {.descriptor = 0x43, .kind = ckLevel2, .cache = "524288/32/4-Way/Yes"},
    {.descriptor = 0x44, .kind = ckLevel2, .cache = "1048576/32/4-Way/Yes"},
    {.descriptor = 0x45, .kind = ckLevel2, .cache = "2097152/32/4-Way/Yes"},
    {.descriptor = 0x79, .kind = ckLevel2, .cache = "131072/64/8-Way/Yes"},
    {.descriptor = 0x7A, .kind = ckLevel2, .cache = "262144/64/8-Way/Yes"},
    {.descriptor = 0x7B, .kind = ckLevel2, .cache = "524288/64/8-Way/Yes"},
    {.descriptor = 0x7C, .kind = ckLevel2, .cache = "1048576/64/8-Way/Yes"},
    {.descriptor = 0x82, .kind = ckLevel2, .cache = "262144/32/8-Way/Yes"},
    {.descriptor = 0x83, .kind = ckLevel2, .cache = "524288/32/8-Way/Yes"},
    {.descriptor = 0x84, .kind = ckLevel2, .cache = "1048576/32/8-Way/Yes"},
    {.descriptor = 0x85, .kind = ckLevel2, .cache = "2097152/32/8-Way/Yes"},
    {.descriptor = 0x86, .kind = ckLevel2, .cache = "524288/64/4-Way/Yes"},
    {.descriptor = 0x87, .kind = ckLevel2, .cache = "1048576/64/8-Way/Yes"},
    {.descriptor = 0x22, .kind = ckLevel3, .cache = "524288/64/4-Way/Yes"},
    {.descriptor = 0x23, .kind = ckLevel3, .cache = "1048576/64/8-Way/Yes"},
    {.descriptor = 0x25, .kind = ckLevel3, .cache = "2097152/64/8-Way/Yes"},
    {.descriptor = 0x29, .kind = ckLevel3, .cache = "4194304/64/8-Way/Yes"},
    {.descriptor = 0x40, .kind = ckLevel3, .cache = "0/0/None/No", .before = 0x22},
    {.descriptor = 0x70, .kind = ckTrace, .cache = "12288/0/8-Way/Yes"},
    {.descriptor = 0x71, .kind = ckTrace, .cache = "16384/0/8-Way/Yes"},
    {.descriptor = 0x72, .kind = ckTrace, .cache = "32768/0/8-Way/Yes"},
};

TEST_F(CacheTest, EveryDescriptorRow) {
    for (const auto& c : kDescriptorRows) {
        SCOPED_TRACE(::testing::Message() << std::hex << "descriptor " << int(c.descriptor) << " kind " << int(c.kind));
        // Without this check a 0x40 row would also pass if the earlier descriptor were never
        // recognised.
        if (c.before != 0) {  // the real cache alone is there
            Intel(0x00000001U | std::uint32_t{c.before} << 8, 0, 0, 0);
            EXPECT_TRUE(MakeCache(Facade(), 0, c.kind, false)->Available()->Value());
        }
        // Bits 8-15 hold the earlier descriptor and bits 16-23 the one under test, so 0x40 after
        // 0x3C gives 0x00403C01. With no earlier one that byte is 0, as in 0x00060001 for 0x06.
        Intel(0x00000001U | std::uint32_t{c.before} << 8 | std::uint32_t{c.descriptor} << 16, 0, 0, 0);
        // A descriptor filed under the wrong kind fails twice: where it is missing and where it
        // appears.
        for (std::uint8_t kind = ckCode; kind <= ckTrace; ++kind)
            EXPECT_EQ(Describe(MakeCache(Facade(), 0, kind, false)), kind == c.kind ? c.cache : "0/0/None/No") << int(kind);
    }
}

TEST_F(CacheTest, DescriptorsHoldTheRepeatByteAndUseTheRepeatCount) {
    Intel(0x00000002, 0, 0, 0);
    // Fixed registers would answer every execution alike; 0x43 is found only if the execution that
    // reports it is taken into account.
    cpu.vary = [](std::uint32_t leaf, int nth) -> std::optional<CpuidRegisters> {
        if (leaf != 2) return std::nullopt;
        // The second execution of the leaf reports the 512 KiB descriptor, and 0x05 in the last byte.
        return nth % 3 == 0 ? CpuidRegisters{0x00000002, 0, 0, 0x05000043} : CpuidRegisters{0x00000002, 0, 0, 0};
    };
    const auto descriptors = MakeCacheDescriptors(Facade(), 0, ckLevel2);
    // Positions run from 1 to 16, four bytes per register from EAX to EDX, low byte first.
    // Position 13 is thus the low byte of EDX 0x05000043 and 16 its high byte.
    EXPECT_EQ(descriptors->Descriptor(1), 0x02U);
    EXPECT_EQ(descriptors->Descriptor(13), 0x43U);
    EXPECT_EQ(descriptors->Descriptor(16), 0x05U);
    // Positions outside 1 to 16 read as 0 instead of failing.
    EXPECT_EQ(descriptors->Descriptor(0), 0U);
    EXPECT_EQ(descriptors->Descriptor(17), 0U);
    EXPECT_TRUE(descriptors->HasDescriptor(0x43)->Value());
    EXPECT_FALSE(descriptors->HasDescriptor(0x44)->Value());
}

// Here the low bytes of the extended leaves are descriptor numbers for the same table: 0x0A in ECX
// is the data cache, 0x08 in EDX the code cache. Read as bit fields, both would give size 0.
TEST_F(CacheTest, OtherDescriptorVendorsReadTheExtendedLeaves) {
    P0().Vendor("CyrixInstead", 1).Signature(0x540).Extended(0x80000006U).Leaf(0x80000005U, 0, 0, 0x0000000A, 0x08)
        .Leaf(0x80000006U, 0, 0, 0x00000042, 0);
    const auto cache = Info()->Cache();
    EXPECT_EQ(Describe(cache->Level1()->Code()), "16384/32/4-Way/Yes");
    EXPECT_EQ(Describe(cache->Level1()->Data()), "8192/32/2-Way/Yes");
    EXPECT_EQ(Describe(cache->Level2()), "262144/32/4-Way/Yes");
}

// Level-1 registers hold KiB in bits 24-31, ways in bits 16-23 and line size in bits 0-7:
// 0x40020140 is 64 KiB, 2 ways, 64 bytes. Level-2 ECX 0x02006140 holds 0x200 KiB in bits 16-31 and
// code 6, 8-Way, in bits 12-15; bits 24-31 alone give 2 KiB.
TEST_F(CacheTest, ExtendedLeafMethod) {
    struct Case {
        const char* vendor;
        std::uint32_t signature;
        const char* level2;
    } cases[] = {
        {"AuthenticAMD", 0x00000F48, "524288/64/8-Way/Yes"},
        {"AuthenticAMD", 0x00000681, "524288/64/16-Way/Yes"},  // family 6: always code 8
        {"CentaurHauls", 0x00000698, "2048/64/8-Way/Yes"},      // level-2 size from bits 24-31
        {"GenuineTMx86", 0x00000543, "524288/64/8-Way/Yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vendor);
        P0().leaves.clear();
        P0().Vendor(c.vendor, 1).Signature(c.signature).Extended(0x80000008U)
            .Leaf(0x80000005U, 0, 0, 0x40020140, 0x40020140).Leaf(0x80000006U, 0, 0, 0x02006140);
        const auto cache = Info()->Cache();
        // The forced code 8 depends on the vendor as well: signature 0x698 is also family 6 but
        // keeps code 6.
        EXPECT_EQ(Describe(cache->Level2()), c.level2);
        EXPECT_EQ(Describe(cache->Level1()->Code()), "65536/64/2-Way/Yes");
        EXPECT_EQ(Describe(cache->Level1()->Data()), "65536/64/2-Way/Yes");
        EXPECT_EQ(Describe(cache->Level1()->Unified()), "0/0/None/No");
        EXPECT_EQ(Describe(cache->Level3()), "0/0/None/No");
        EXPECT_EQ(Describe(cache->Trace()), "0/0/None/No");
    }
    // Level-1 fields count ways: 8 is 8-Way (not the level-2 code 8, 16-Way), 0xFF fully associative.
    P0().Leaf(0x80000005U, 0, 0, 0x20080140, 0x20FF0140);
    EXPECT_EQ(Describe(Info()->Cache()->Level1()->Data()), "32768/64/8-Way/Yes");
    EXPECT_EQ(Describe(Info()->Cache()->Level1()->Code()), "32768/64/Full/Yes");
    // No associativity stands for 3 ways, so the data cache reads "None" yet stays available; 0x10
    // is 16 ways.
    P0().Leaf(0x80000005U, 0, 0, 0x20030140, 0x20100140);
    EXPECT_EQ(Describe(Info()->Cache()->Level1()->Data()), "32768/64/None/Yes");
    EXPECT_EQ(Describe(Info()->Cache()->Level1()->Code()), "32768/64/16-Way/Yes");
    // An associativity field that is no known code reads "None" though the cache is there.
    P0().Leaf(0x80000006U, 0, 0, 0x02003140);
    EXPECT_EQ(Describe(Info()->Cache()->Level2()), "524288/64/None/Yes");
    // Without the extended leaves nothing is available.
    P0().Extended(0x80000004U);
    // The level-2 leaf was scripted above, but the highest extended leaf, now 0x80000004, lies
    // below it.
    EXPECT_EQ(Describe(Info()->Cache()->Level2()), "0/0/None/No");
}

TEST(CacheTables, AssociativityCodes) {
    const std::pair<std::uint8_t, const char*> texts[] = {{caNone, "None"}, {caDirect, "Direct"}, {ca2Way, "2-Way"},
                                                         {ca4Way, "4-Way"}, {ca8Way, "8-Way"},  {ca16Way, "16-Way"},
                                                         {caFull, "Full"}};
    // Entry i belongs to texts[i]. The code equals the number of ways only up to 4-Way; 8-Way is 6
    // and 16-Way is 8.
    const std::uint32_t codes[] = {0, 1, 2, 4, 6, 8, 0xF};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(MakeCacheAssociativity(texts[i].first)->AsText(), texts[i].second);
        EXPECT_EQ(MakeCacheAssociativity(texts[i].first)->AmdCode()->Value(), codes[i]);
    }
    EXPECT_EQ(DescriptorTable().size(), 36U);
    for (const auto& row : DescriptorTable()) EXPECT_NE(row.Kind, ckUnified);
}

}  // namespace
}  // namespace bw::cpu
