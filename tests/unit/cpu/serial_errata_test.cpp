/*
 * Scripts leaves 0, 1 and 3 on one processor and checks the serial number texts, the errata flags
 * and the usage value built from them. A test changes the leaves and asks Info() again, so each
 * new object must reflect the current script.
 */
#include "cpu/serial_errata.h"

#include "scripted_cpu.h"

namespace bw::cpu {
namespace {

using namespace bw::testing;

class SerialTest : public CpuTest {};

TEST_F(SerialTest, GroupedAndPlainTexts) {
    // The grouped text joins leaf 3's EAX, EDX and ECX in that order; EBX is left out. Bit 18 of
    // leaf 1's EDX is the serial number feature flag.
    P0().Vendor("GenuineIntel", 3).Signature(0x6B1, 0, 0, 1U << 18).Leaf(3, 0x12345678, 0x00012345, 0x0F0F0F0F, 0x9ABCDEF0);
    auto serial = Info()->Serial();
    EXPECT_EQ(serial->AsText(), "1234-5678-9ABC-DEF0-0F0F-0F0F");
    EXPECT_EQ(serial->AsHex(), "123456789ABCDEF00F0F0F0F");
    EXPECT_TRUE(serial->Available()->Value());
    EXPECT_EQ(cpu.executions[3], 2);  // two reads of leaf 3 at construction

    // Only leaf 0 changes, so the same leaf 3 now yields EBX alone, 0x00012345.
    P0().Vendor("GenuineTMx86", 3);
    serial = Info()->Serial();
    EXPECT_EQ(serial->AsText(), "0001-2345");
    EXPECT_EQ(serial->AsHex(), "00012345");
}

TEST_F(SerialTest, WithoutLeafThreeTheTextsAreZeros) {
    // Leaf 3 holds nonzero values, but the highest leaf is 2, so they must not reach the texts.
    P0().Vendor("GenuineIntel", 2).Signature(0x6B1).Leaf(3, 0x12345678, 1, 2, 3);
    const auto serial = Info()->Serial();
    EXPECT_EQ(serial->AsText(), "0000-0000-0000-0000-0000-0000");
    EXPECT_EQ(serial->AsHex(), std::string(24, '0'));
    EXPECT_FALSE(serial->Available()->Value());
}

TEST_F(SerialTest, UsageAndErrata) {
    struct Case {
        const char* vendor;
        std::uint32_t signature;
        // True only for AMD family 6, model 3, stepping 0; the other rows each change one field.
        bool erratum;
    } cases[] = {
        {"AuthenticAMD", 0x630, true},
        {"AuthenticAMD", 0x631, false},
        {"AuthenticAMD", 0x640, false},
        {"AuthenticAMD", 0x530, false},
        {"GenuineIntel", 0x630, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        P0().Vendor(c.vendor, 1).Signature(c.signature);
        EXPECT_EQ(Info()->Errata()->AmdErratum()->Value(), c.erratum);
        EXPECT_FALSE(Info()->Errata()->FdivFlaw()->Value());
        EXPECT_EQ(Info()->Usage()->Usage()->Value(), 0U);
    }
}

}  // namespace
}  // namespace bw::cpu
