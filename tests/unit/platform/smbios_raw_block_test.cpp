// The forms a table arrives in: snapshot files in both layouts, the WMI instance, the fallback order.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/smbios_raw_block.h"
#include "platform/snapshot/replay.h"
#include "smbios/smbios_reader.h"
#include "unit/support/smbios_builder.h"

namespace bw::platform {
namespace {

using testing::TableBuilder;

// Two structures of 6 bytes each: a 4-byte header and the two zero bytes that close an empty
// string list.
const std::vector<std::uint8_t> kTable = TableBuilder().Add(1, 1, {}).End().Table();  // 12 bytes

// The 2.x entry point, 31 bytes, numbers little-endian. The address serves as an offset into the
// file, so callers must place the table exactly there. The checksum bytes stay 0, and the tests
// below expect such a file to be accepted.
std::vector<std::uint8_t> SmEntryPoint(std::uint8_t major, std::uint8_t minor, std::uint16_t length,
                                       std::uint32_t address) {
    std::vector<std::uint8_t> ep(0x1F, 0);
    std::copy_n("_SM_", 4, ep.begin());
    ep[0x05] = 0x1F;
    ep[0x06] = major;
    ep[0x07] = minor;
    std::copy_n("_DMI_", 5, ep.begin() + 0x10);
    ep[0x16] = static_cast<std::uint8_t>(length);
    ep[0x17] = static_cast<std::uint8_t>(length >> 8);
    for (int i = 0; i < 4; ++i) ep[0x18 + i] = static_cast<std::uint8_t>(address >> (8 * i));
    return ep;
}

// The 3.x entry point, 24 bytes. Unlike the 2.x one it has a 32-bit maximum size in place of an
// exact length, and a 64-bit address.
std::vector<std::uint8_t> Sm3EntryPoint(std::uint8_t major, std::uint8_t minor, std::uint32_t max_size,
                                        std::uint64_t address) {
    std::vector<std::uint8_t> ep(0x18, 0);
    std::copy_n("_SM3_", 5, ep.begin());
    ep[0x06] = 0x18;
    ep[0x07] = major;
    ep[0x08] = minor;
    // This byte becomes the revision in the raw block, which is why the 3.x cases expect
    // MakeRawBlock(3, 2, 1, ...) and the older layouts 0.
    ep[0x09] = 1;
    for (int i = 0; i < 4; ++i) ep[0x0C + i] = static_cast<std::uint8_t>(max_size >> (8 * i));
    for (int i = 0; i < 8; ++i) ep[0x10 + i] = static_cast<std::uint8_t>(address >> (8 * i));
    return ep;
}

// The legacy entry point of the DMI 2.0 era: 15 bytes, the version one BCD byte at 0x0E.
std::vector<std::uint8_t> DmiEntryPoint(std::uint8_t bcd_version, std::uint16_t length, std::uint32_t address) {
    std::vector<std::uint8_t> ep(0x0F, 0);
    std::copy_n("_DMI_", 5, ep.begin());
    ep[0x06] = static_cast<std::uint8_t>(length);
    ep[0x07] = static_cast<std::uint8_t>(length >> 8);
    for (int i = 0; i < 4; ++i) ep[0x08 + i] = static_cast<std::uint8_t>(address >> (8 * i));
    ep[0x0C] = 1;  // structures
    ep[0x0E] = bcd_version;
    return ep;
}

std::vector<std::uint8_t> WithoutLastByte(std::vector<std::uint8_t> bytes) {
    bytes.pop_back();
    return bytes;
}

// Fills a with zeros up to pad_to and appends b there. pad_to has to equal the address in the
// entry point and be no less than the length of a, since resize would otherwise cut it.
std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, std::size_t pad_to, const std::vector<std::uint8_t>& b) {
    a.resize(pad_to, 0);
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SmbiosBin, BothLayoutsGiveTheSameBlock) {
    const auto expected = MakeRawBlock(2, 7, 0, kTable);
    EXPECT_EQ(*RawBlockFromSmbiosBin(expected), expected);
    // The 31-byte entry point gets one byte of padding, so the table starts at 0x20 as the address
    // says.
    EXPECT_EQ(*RawBlockFromSmbiosBin(Concat(SmEntryPoint(2, 7, 12, 0x20), 0x20, kTable)), expected);
    // A 3.x entry point names only the table's maximum size.
    EXPECT_EQ(*RawBlockFromSmbiosBin(Concat(Sm3EntryPoint(3, 2, 0x1000, 0x20), 0x20, kTable)), MakeRawBlock(3, 2, 1, kTable));
    // The maximum works as an upper limit: 5 keeps the first 5 of the 12 bytes, while 0x1000 above
    // takes the 12 bytes up to the end of the file.
    EXPECT_EQ(*RawBlockFromSmbiosBin(Concat(Sm3EntryPoint(3, 2, 5, 0x18), 0x18, kTable)),
              MakeRawBlock(3, 2, 1, std::span(kTable).first(5)));
    // The legacy entry point: 0x21 is version 2.1, 0x28 version 2.8, 0x34 version 3.4.
    EXPECT_EQ(*RawBlockFromSmbiosBin(Concat(DmiEntryPoint(0x21, 12, 0x10), 0x10, kTable)), MakeRawBlock(2, 1, 0, kTable));
    // 0x0F puts the table directly behind the 15-byte entry point, with no padding.
    EXPECT_EQ(*RawBlockFromSmbiosBin(Concat(DmiEntryPoint(0x34, 12, 0x0F), 0x0F, kTable)), MakeRawBlock(3, 4, 0, kTable));
    EXPECT_EQ(*RawBlockFromSmbiosBin(Concat(DmiEntryPoint(0x28, 12, 0x0F), 0x0F, kTable)), MakeRawBlock(2, 8, 0, kTable));
    // Bytes after the table the raw header names are not part of it.
    auto longer = expected;
    longer.push_back(0xAA);
    EXPECT_EQ(*RawBlockFromSmbiosBin(longer), expected);
}

TEST(SmbiosBin, MalformedFilesNameTheReason) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* reason;
    };
    // The header still names 12 bytes while 11 are left.
    auto short_raw = MakeRawBlock(2, 7, 0, kTable);
    short_raw.pop_back();
    // The entry points that are one byte short name an empty table, so their own length is the
    // reason reported. A table must end within the file: 15 + 13 = 28 is past 27, and 32 + 40 = 72
    // is past 44. In the last row address plus length would wrap round to 3, so the address has to
    // be checked by itself before the two are added.
    const Case cases[] = {
        {"EmptyFile", {}, "0 bytes, shorter than the 8-byte raw-SMBIOS header"},
        {"RawTableCut", short_raw, "the header names a table of 12 bytes but 11 follow it"},
        {"SmEntryPointCut", {'_', 'S', 'M', '_', 0x1F, 0}, "_SM_ entry point of 6 bytes, shorter than its 31"},
        {"SmEntryPointOneShort", WithoutLastByte(SmEntryPoint(2, 7, 0, 0x1F)),
         "_SM_ entry point of 30 bytes, shorter than its 31"},
        {"Sm3EntryPointOneShort", WithoutLastByte(Sm3EntryPoint(3, 0, 0, 0x18)),
         "_SM3_ entry point of 23 bytes, shorter than its 24"},
        {"DmiEntryPointOneShort", WithoutLastByte(DmiEntryPoint(0x21, 0, 0x0F)),
         "_DMI_ entry point of 14 bytes, shorter than its 15"},
        {"DmiTablePastEnd", Concat(DmiEntryPoint(0x21, 13, 0x0F), 0x0F, kTable),
         "table of 13 bytes at offset 15 runs past the end of the 27-byte file"},
        {"SmTablePastEnd", Concat(SmEntryPoint(2, 7, 40, 0x20), 0x20, kTable),
         "table of 40 bytes at offset 32 runs past the end of the 44-byte file"},
        {"SmTableAddressPastEnd", SmEntryPoint(2, 7, 4, 0x1000),
         "the entry point puts the table at offset 4096, past the end of the 31-byte file"},
        {"Sm3AddressPastEnd", Sm3EntryPoint(3, 0, 4, 0xFFFFFFFFFFFFFFFFull),
         "the entry point puts the table at offset 18446744073709551615, past the end of the 24-byte file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto block = RawBlockFromSmbiosBin(c.file);
        EXPECT_FALSE(block) << "no error";
        // The whole text is compared, so rewording a reason or changing the order of the checks
        // breaks this test.
        EXPECT_EQ(block.Reason(), c.reason);
    }
}

TEST(SmbiosBin, WrittenInTheDumpLayout) {
    // A revision other than 0 or 1 shows whether the value is carried over or a default is
    // written.
    const auto raw = MakeRawBlock(2, 7, 0x1F, kTable);
    const auto bin = SmbiosBinFromRawBlock(raw);
    ASSERT_EQ(bin.size(), kDumpTableOffset + kTable.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bin.begin() + kDumpTableOffset, bin.end()), kTable);
    unsigned sum = 0;  // the checksum covers the 0x18 bytes of the entry point
    for (std::size_t i = 0; i < 0x18; ++i) sum += bin[i];
    // The checksum byte is chosen so that the 24 bytes add up to a multiple of 256.
    EXPECT_EQ(sum & 0xFF, 0U);
    const auto ep = ParseEntryPoint(bin);
    ASSERT_TRUE(ep);
    EXPECT_EQ(ep->major, 2);
    EXPECT_EQ(ep->minor, 7);
    EXPECT_EQ(ep->revision, 0x1F);
    EXPECT_EQ(ep->table_address, kDumpTableOffset);
    EXPECT_EQ(ep->table_length, kTable.size());
    EXPECT_EQ(bin[0x06], 0x18);  // entry point length
    EXPECT_EQ(bin[0x0A], 1);     // entry point revision
    EXPECT_EQ(*RawBlockFromSmbiosBin(bin), raw);  // read back as it was recorded

    // A header that names more than follows keeps what does; one too short keeps nothing.
    auto cut = raw;
    // The block keeps 18 bytes: the 8-byte header, which still names 12, and 10 of the table. The
    // written length follows the bytes present, not the header.
    cut.resize(raw.size() - 2);
    EXPECT_EQ(SmbiosBinFromRawBlock(cut).size(), kDumpTableOffset + kTable.size() - 2);
    // Two bytes cannot hold the 8-byte header, so the result is an entry point with no table
    // behind it, which still has to parse.
    const auto empty = SmbiosBinFromRawBlock(std::vector<std::uint8_t>{0, 3});
    EXPECT_EQ(empty.size(), kDumpTableOffset);
    EXPECT_TRUE(ParseEntryPoint(empty));
}

TEST(SmbiosBin, ReplayNamesTheFile) {
    snapshot::Machine m;
    // Three bytes match no entry point and are too few for a raw header. The error must come from
    // MakeSmbiosReplay itself, before a table is asked for, with the file's name put in front of
    // the reason.
    m.smbios_bin = std::vector<std::uint8_t>{1, 2, 3};
    try {
        (void)snapshot::MakeSmbiosReplay(m);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "smbios.bin: 3 bytes, shorter than the 8-byte raw-SMBIOS header");
    }
    // A machine without the file is no error: the replay object exists and reports that it has no
    // table.
    snapshot::Machine none;
    EXPECT_FALSE(snapshot::MakeSmbiosReplay(none)->RawTable().has_value());
}

TEST(SmbiosWmi, BlockHoldsSizeBytes) {
    // Size is 10 but 12 elements follow; the block takes the first 10, and its header names 10.
    WmiTable w{10, 2, 8, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}};
    auto block = RawBlockFromWmi(w);
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, MakeRawBlock(2, 8, 0, std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(smbios::TSmbiosReader(std::span<const std::uint8_t>(*block)).SMBiosVersionText(), "2.8");
    w.data = {1, 2, 3};  // fewer elements than Size: the rest stays zero
    EXPECT_EQ(*RawBlockFromWmi(w), MakeRawBlock(2, 8, 0, std::vector<std::uint8_t>{1, 2, 3, 0, 0, 0, 0, 0, 0, 0}));
    // No Size, no data, or a Size far beyond the data gives no block. The zero filling above
    // therefore has a limit: 0xFFFFFFFF would ask for nearly 4 GiB of zeros behind one byte.
    EXPECT_FALSE(RawBlockFromWmi(WmiTable{0, 2, 8, 0, {1}}));
    EXPECT_FALSE(RawBlockFromWmi(WmiTable{10, 2, 8, 0, {}}));
    EXPECT_FALSE(RawBlockFromWmi(WmiTable{0xFFFFFFFF, 2, 8, 0, {1}}));
}

TEST(SmbiosWmi, FallbackOrder) {
    const auto firmware_block = MakeRawBlock(2, 4, 0, kTable);
    // Both queries count into this variable, so the checks below see whether the firmware was
    // asked as well as what came back.
    int firmware_calls = 0;
    const FirmwareTableQuery firmware = [&] {
        ++firmware_calls;
        return std::optional(firmware_block);
    };
    const FirmwareTableQuery failing = [&] {
        ++firmware_calls;
        return std::optional<std::vector<std::uint8_t>>();
    };
    const WmiTable usable{12, 3, 0, 0, kTable};
    const WmiTable empty_instance{};  // Wine: no Size, SMBiosData VT_NULL

    EXPECT_EQ(ChooseRawBlock(usable, firmware), MakeRawBlock(3, 0, 0, kTable));
    EXPECT_EQ(firmware_calls, 0);  // the service is only asked when WMI gives nothing
    EXPECT_EQ(ChooseRawBlock(empty_instance, firmware), firmware_block);
    EXPECT_EQ(ChooseRawBlock(std::nullopt, firmware), firmware_block);
    // One call for the empty instance and one for the missing one: an instance without data is
    // treated as if there were none.
    EXPECT_EQ(firmware_calls, 2);
    EXPECT_FALSE(ChooseRawBlock(std::nullopt, failing));
    EXPECT_FALSE(ChooseRawBlock(std::nullopt, nullptr));  // no firmware-table service on this system
    // A reply of just the 8-byte header holds no table and is refused, though the query itself
    // succeeded.
    const FirmwareTableQuery header_only = [] { return std::optional(MakeRawBlock(2, 4, 0, {})); };
    EXPECT_FALSE(ChooseRawBlock(std::nullopt, header_only));
    const auto one_byte = MakeRawBlock(2, 4, 0, std::vector<std::uint8_t>{0x7F});  // the least table there is
    EXPECT_EQ(ChooseRawBlock(std::nullopt, [&] { return std::optional(one_byte); }), one_byte);
}

}  // namespace
}  // namespace bw::platform
