/*
 * Checks the PE checksum functions on small images built in memory. MakeImage lays out just enough
 * header for the checksum field to exist, Store writes a value into it, and SlowChecksum
 * recomputes the sum independently for comparison. Both helpers dereference PeChecksumOffset, so
 * they may be used on valid images alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pe_checksum.h"

namespace {

using bw::platform::ComputePeChecksum;
using bw::platform::PeChecksumMatches;
using bw::platform::PeChecksumOffset;
using bw::platform::StoredPeChecksum;

// The smallest image the checksum reads: MZ header, e_lfanew, "PE\0\0", file header, optional
// header up to and including the checksum field; then `tail` bytes of body.
std::vector<std::uint8_t> MakeImage(std::size_t tail, std::uint32_t pe_at = 0x40) {
    // The field lies 64 bytes into the optional header and takes 4, hence 68. With pe_at 0x40 it
    // starts at 152, and an image without tail has 156 bytes.
    std::vector<std::uint8_t> img(pe_at + 4 + 20 + 68 + tail, 0);
    img[0] = 'M';
    img[1] = 'Z';
    // Two bytes of the offset are written, so pe_at must stay below 0x10000.
    img[0x3C] = static_cast<std::uint8_t>(pe_at);
    img[0x3D] = static_cast<std::uint8_t>(pe_at >> 8);
    img[pe_at] = 'P';
    img[pe_at + 1] = 'E';
    for (std::size_t i = pe_at + 4 + 20 + 68; i < img.size(); ++i) img[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return img;
}

void Store(std::vector<std::uint8_t>& img, std::uint32_t v) {
    const std::size_t at = *PeChecksumOffset(img);
    for (int i = 0; i < 4; ++i) img[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Reference: the loader's sum written out the slow way (32-bit words of 16-bit halves).
std::uint32_t SlowChecksum(const std::vector<std::uint8_t>& img) {
    const std::size_t field = *PeChecksumOffset(img);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < img.size(); i += 2) {
        std::uint32_t w = img[i];
        if (i + 1 < img.size()) w |= static_cast<std::uint32_t>(img[i + 1]) << 8;
        // The field starts at an even offset, so it covers exactly two words and zeroing them
        // touches no neighbour.
        if (i >= field && i < field + 4) w = 0;
        // Carries are folded back into the low half: 0xFFFF + 2 = 0x10001 becomes 1 + 1 = 2.
        sum += w;
        while (sum > 0xFFFF) sum = (sum & 0xFFFF) + (sum >> 16);
    }
    // The file length is added after folding, so the result may exceed 16 bits.
    return sum + static_cast<std::uint32_t>(img.size());
}

TEST(PeChecksum, MatchesTheLoaderSumForEvenAndOddLengths) {
    // An odd length leaves a last byte without a partner, which counts as the low half of a word.
    for (std::size_t tail : {0u, 1u, 2u, 3u, 4095u, 70000u}) {
        auto img = MakeImage(tail);
        Store(img, 0xDEADBEEF);  // the stored value itself never counts
        ASSERT_TRUE(ComputePeChecksum(img));
        EXPECT_EQ(*ComputePeChecksum(img), SlowChecksum(img)) << "tail " << tail;
    }
}

TEST(PeChecksum, StampedImageMatchesAndAnyChangedByteIsNoticed) {
    auto img = MakeImage(501);
    EXPECT_FALSE(PeChecksumMatches(img)) << "an unstamped (zero) checksum never matches";
    Store(img, *ComputePeChecksum(img));
    EXPECT_TRUE(PeChecksumMatches(img));
    EXPECT_EQ(StoredPeChecksum(img), ComputePeChecksum(img));
    // These bytes lie in the DOS header, the optional header and the body, all outside the field
    // at 152 to 155.
    for (std::size_t at : {std::size_t{2}, std::size_t{0x80}, img.size() - 1}) {
        auto changed = img;
        changed[at] ^= 0x01;
        EXPECT_FALSE(PeChecksumMatches(changed)) << "byte " << at;
    }
}

TEST(PeChecksum, RejectsWhatIsNotAPeImage) {
    const auto good = MakeImage(16);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto no_mz = good;
    no_mz[0] = 'X';
    auto no_pe = good;
    no_pe[0x41] = 'X';
    auto far_header = good;
    far_header[0x3C] = 0xFF;
    far_header[0x3F] = 0xFF;  // e_lfanew near 4 GiB must not wrap
    auto cut = good;
    // The image has 155 bytes, one too few for the field's last byte.
    cut.resize(0x40 + 4 + 20 + 67);  // ends inside the checksum field
    const Case cases[] = {
        {"empty", {}}, {"short", {'M', 'Z'}}, {"no MZ", no_mz}, {"no PE", no_pe},
        {"header beyond the file", far_header}, {"cut before the field", cut},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(PeChecksumOffset(c.bytes)) << c.what;
        EXPECT_FALSE(ComputePeChecksum(c.bytes)) << c.what;
        EXPECT_FALSE(PeChecksumMatches(c.bytes)) << c.what;
    }
}

}  // namespace
