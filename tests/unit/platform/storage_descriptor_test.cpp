#include "platform/storage_descriptor.h"

#include <gtest/gtest.h>

namespace bw::platform {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// A descriptor with a serial text at offset 36.
std::vector<std::uint8_t> WithSerial(std::string_view serial) {
    return BuildDescriptor(false, std::nullopt, std::nullopt, std::nullopt, std::string(serial));
}

TEST(CtlCode, ComposesTheFourRequestCodes) {
    EXPECT_EQ(kSmartGetVersion, 0x00074080u);
    EXPECT_EQ(kSmartRcvDriveData, 0x0007C088u);
    EXPECT_EQ(kStorageQueryProperty, 0x002D1400u);
    EXPECT_EQ(kDiskGetDriveGeometryEx, 0x000700A0u);
}

struct TextCase {
    std::string_view raw;
    bool swap;
    std::string_view expected;
};

TEST(DescriptorText, DecodesHexadecimalOrCopiesPrintableText) {
    const TextCase cases[] = {
        {"20204241", true, "AB"},         // two blanks and BA, swapped, trimmed
        {"4A4B", true, "KJ"},             // upper-case digits count
        {"3132333435", true, "21435"},    // odd last character stays
        {"ABCD1234", true, "BADC2143"},   // 0xAB not printable: plain text, swapped
        {"XY-123", true, "YX1-32"},
        {"44 57", true, "445 7"},         // the blank ends the hexadecimal attempt
        {"00", true, ""},
        {"4100", true, "A"},              // a decoded zero ends the text before the swap
        {"4100", false, "A"},
        {"41004z", false, "41004z"},      // hex attempt fails after the zero: plain copy
        {"414", false, "A"},              // an unpaired last digit is dropped
        {"  WD-12  ", false, "WD-12"},
        {"WD-12\t", false, ""},          // a tab is not printable
        {"ACME HD500", false, "ACME HD500"},
        {"41424344", false, "ABCD"},
        {"Bad\x01text", false, ""},       // neither hexadecimal nor printable
        {"\xC0\xC1", false, ""},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        auto d = WithSerial(c.raw);
        EXPECT_EQ(DescriptorText(d, 36, c.swap), c.expected) << "raw '" << c.raw << "' swap " << c.swap;
    }
}

TEST(DescriptorText, OffsetsOutsideTheReturnedBufferAreEmpty) {
    auto d = WithSerial("4142");
    EXPECT_EQ(DescriptorText(d, 0, false), "");
    EXPECT_EQ(DescriptorText(d, static_cast<std::uint32_t>(d.size()), false), "");
    EXPECT_EQ(DescriptorText(d, 0xFFFFFFFF, false), "");
    // Without a terminating NUL the text stops at the end of what the driver returned.
    std::vector<std::uint8_t> unterminated = Bytes("xxxxPLAIN");
    EXPECT_EQ(DescriptorText(unterminated, 4, false), "PLAIN");
}

TEST(DescriptorField, ReadsLittleEndianAndZeroPastTheEnd) {
    std::vector<std::uint8_t> d = {0, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0xAA};
    EXPECT_EQ(DescriptorField(d, 4), 0x12345678u);
    EXPECT_EQ(DescriptorField(d, 6), 0u);
    d.pop_back();  // the field ends where the buffer does
    EXPECT_EQ(DescriptorField(d, 4), 0x12345678u);
}

TEST(BuildDescriptor, RoundTripsThroughTheRawTexts) {
    auto d = BuildDescriptor(true, std::nullopt, "MODEL", std::string("RE\0V", 4), "");
    EXPECT_EQ(d[kRemovableMediaOffset], 1);
    EXPECT_EQ(RawDescriptorText(d, DescriptorField(d, kVendorIdOffset)), std::nullopt);
    EXPECT_EQ(RawDescriptorText(d, DescriptorField(d, kProductIdOffset)), "MODEL");
    EXPECT_EQ(RawDescriptorText(d, DescriptorField(d, kProductRevisionOffset)), "RE");
    EXPECT_EQ(RawDescriptorText(d, DescriptorField(d, kSerialNumberOffset)), "");
    EXPECT_EQ(DescriptorField(d, 4), d.size());
}

// Serials read in reading order (sysfs) come out of the swapping decoding unchanged, even those that
// look like hexadecimal or have an odd length.
TEST(SerialInDriverForm, DecodesBackToTheSameSerial) {
    for (const std::string serial : {"WD-WCC4E1234567", "3334", "4A4B", "S3Z9NB0K123456X", "A", "a b"}) {
        const auto d = BuildDescriptor(false, std::nullopt, "M", std::nullopt, SerialInDriverForm(serial));
        EXPECT_EQ(DescriptorText(d, DescriptorField(d, kSerialNumberOffset), true), serial) << serial;
    }
}

}  // namespace
}  // namespace bw::platform
