// The walk, the entry lookups, string numbering, links, presence queries and collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "platform/smbios_source.h"
#include "smbios/smbios_reader.h"
#include "unit/support/smbios_builder.h"

namespace bw::smbios {
namespace {

using testing::Fields;
using testing::TableBuilder;

// `raw` dies when this returns, so the tests can use the reader afterwards only because the span
// constructor keeps its own copy of the block. The version goes into the raw header in front of
// the table and comes back through SMBiosVersionText().
TSmbiosReader ReaderOf(const TableBuilder& t, std::uint8_t major = 2, std::uint8_t minor = 7) {
    const auto raw = t.Raw(major, minor);
    return TSmbiosReader(std::span<const std::uint8_t>(raw));
}

// Offsets count from the first table byte, not from the raw header. The first structure takes 0x12
// formatted bytes, 5 for "Acme" and its zero, 5 for "1.07" and one closing zero, so the end
// structure starts at 29.
TEST(SmbiosTable, MinimalTableWithTwoStrings) {
    TableBuilder t;
    t.Add(0, 0x0000, Fields(0x12).U8(0x04, 1).U8(0x05, 2), {"Acme", "1.07"}).End();
    const TSmbiosReader r = ReaderOf(t);
    ASSERT_EQ(r.TableEntries().size(), 2u);
    // The members are type, header length, handle and offset, in that order. The length is the
    // formatted area alone, without the strings.
    EXPECT_EQ(r.TableEntries()[0], (TSmbiosTableEntry{0, 0x12, 0x0000, 0}));
    EXPECT_EQ(r.TableEntries()[1].type, 127);
    // The end structure is recorded and counted like the others; the walk stops after it, not
    // before it.
    EXPECT_EQ(r.CountStructures(127), 1);
    EXPECT_EQ(r.StructureString(0, 1), "Acme");
    EXPECT_EQ(r.StructureString(0, 2), "1.07");
    // Numbers start at 1. Both 0 and a number past the last string answer an empty text rather
    // than fail.
    EXPECT_EQ(r.StructureString(0, 0), "");
    EXPECT_EQ(r.StructureString(0, 3), "");
    EXPECT_TRUE(r.BiosInfo().HasRawData());
    EXPECT_EQ(r.SMBiosVersionText(), "2.7");
}

// One row of the walk test: a bare table without the raw header, and the offsets at which the walk
// must record a structure.
struct WalkCase {
    const char* name;
    std::vector<std::uint8_t> table;
    std::vector<std::int32_t> offsets;  // of the recorded structures
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; otherwise a failure
// would show the bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class SmbiosWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(SmbiosWalk, RecordsExactlyTheseStructures) {
    const WalkCase& c = GetParam();
    // An exact-size heap copy, so that a read past the table trips the address sanitizer.
    const std::vector<std::uint8_t> table(c.table);
    // Offsets alone are compared: a wrong step past a string set moves the next offset, so they
    // pin both where each structure starts and where the walk stops.
    const ArrSmbiosTableEntry entries = WalkTable(table);
    std::vector<std::int32_t> offsets;
    for (const auto& e : entries) offsets.push_back(e.offset);
    EXPECT_EQ(offsets, c.offsets);
    // The count comes from a function of its own, which must agree with the walk on damaged tables
    // too.
    EXPECT_EQ(CountTableStructures(table), static_cast<std::int32_t>(c.offsets.size()));
}

// An offset follows from the sizes: in NoEndStructure the first structure has 4 header bytes, 2
// field bytes and 2 zeros, so the next starts at 8. In AllZeroBytes each length is 0, so the
// double zero is found at once and the walk moves by 2: 0, 2, 4. At 6 only two bytes are left,
// fewer than a header, and it stops. Case names become part of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SmbiosWalk,
    ::testing::Values(
        WalkCase{"Empty", {}, {}},
        WalkCase{"FewerThanFourBytes", {1, 4, 0}, {}},
        WalkCase{"NoEndStructure", TableBuilder().Add(1, 1, {0, 0}).Add(2, 2, {}).Table(), {0, 8}},
        WalkCase{"BytesAfterEndNeverWalked",
                 TableBuilder().Add(1, 1, {}).End().Add(2, 2, {}).Add(3, 3, {}).Table(), {0, 6}},
        // The header names 0x40 bytes but the table ends first: recorded, and nothing after it.
        WalkCase{"LengthPastTheEnd", TableBuilder().Add(1, 1, {}).AddRaw(4, 0x40, 2, {1, 2, 3}).Table(), {0, 6}},
        // The last structure has strings but no closing double zero.
        WalkCase{"NoClosingDoubleZero", TableBuilder().Add(1, 1, {}).Bytes({2, 4, 2, 0, 'a', 'b', 0, 'c'}).Table(),
                 {0, 6}},
        WalkCase{"FormattedAreaEndsExactlyAtTheEnd", TableBuilder().Add(1, 1, {}).Bytes({2, 6, 2, 0, 9, 9}).Table(),
                 {0, 6}},
        // A length of 0 and of 2: the scan starts inside the header, the walk still moves on.
        WalkCase{"LengthZero", {5, 0, 0x34, 0x12, 0, 0, 1, 4, 1, 0, 0, 0}, {0, 6}},
        WalkCase{"LengthTwo", {5, 2, 0x34, 0x12, 0, 0, 1, 4, 1, 0, 0, 0}, {0, 6}},
        WalkCase{"AllZeroBytes", std::vector<std::uint8_t>(8, 0), {0, 2, 4}},
        WalkCase{"StringSetScanStopsAtTheEnd", {1, 4, 0, 0, 'x', 'y'}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two enclosures with a system structure between them: the lookup has to skip other types and
// still go forward. The structures take 11 and 6 bytes, so the second enclosure starts at 17.
TEST(SmbiosTable, EntryLookupsEnumerateATypeInTableOrder) {
    TableBuilder t;
    t.Add(3, 0x10, Fields(0x09).U8(0x05, 3)).Add(1, 0x11, {}).Add(3, 0x12, Fields(0x09).U8(0x05, 9)).End();
    const TSmbiosReader r = ReaderOf(t);
    std::vector<std::int32_t> seen;
    // The search is for an offset strictly greater than the one given. Starting at -1 therefore
    // finds a structure at 0, and passing the last answer back in cannot return it again; -1 as an
    // answer ends the loop.
    for (std::int32_t at = r.NextStructureOffset(3, -1); at >= 0; at = r.NextStructureOffset(3, at))
        seen.push_back(at);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], r.TableEntries()[2].offset);
    EXPECT_EQ(r.CountStructures(3), 2);
    EXPECT_EQ(r.CountStructures(4), 0);
    EXPECT_EQ(r.NextStructureOffset(4, -1), -1);
    // Any start below zero means the front of the table, not just -1.
    EXPECT_EQ(r.NextStructureOffset(3, -100), 0);
    // The enclosure collection keeps the same order.
    ASSERT_EQ(r.EnclosureInfo().size(), 2u);
    EXPECT_EQ(r.EnclosureInfo()[0].Handle(), 0x10);
    EXPECT_EQ(r.EnclosureInfo()[1].Handle(), 0x12);
    EXPECT_EQ(r.EnclosureInfo()[1].ChassisTypeText(), "LapTop");
}

// The field bytes hold string numbers, and the record turns them into text: 2 picks the second
// string, 0 means none and 7 runs past a set of three. A blank string still counts as a string, so
// it neither closes the set nor shifts the numbers.
TEST(SmbiosTable, StringNumbering) {
    TableBuilder t;
    t.Add(1, 1, Fields(0x08).U8(0x04, 2).U8(0x05, 0).U8(0x06, 7).U8(0x07, 3), {" Maker ", "Model", "   "})
        .Add(2, 2, Fields(0x08).U8(0x04, 1))  // no strings at all: string 1 is the closing empty text
        .End();
    const TSmbiosReader r = ReaderOf(t);
    const TSystemInformation& s = r.SysInfo();
    EXPECT_EQ(s.ManufacturerText(), "Model");   // string 2
    EXPECT_EQ(s.ProductNameText(), "");         // 0 is no string, not the first one
    EXPECT_EQ(s.VersionText(), "");             // past the set
    EXPECT_EQ(s.SerialNumberText(), "   ");     // never trimmed
    // String() takes the number itself, so it reaches a string that no field of this record names.
    EXPECT_EQ(s.String(1), " Maker ");
    ASSERT_TRUE(r.HasBaseBoardInfo());
    EXPECT_EQ(r.BaseBoardInfo()[0].ManufacturerText(), "");
}

// The formatted area is 8 bytes, so the strings start at offset 8: "ok" with its zero, then "cut"
// up to the last byte. A string counts only when its zero lies inside the table, so the second
// reads as empty and not as "cut".
TEST(SmbiosTable, StringRunningIntoTheEndOfTheBlockIsEmpty) {
    // The last string has no closing zero; the one before it still reads.
    const std::vector<std::uint8_t> raw = platform::MakeRawBlock(2, 7, 0, std::vector<std::uint8_t>{1, 8, 1, 0, 1, 2, 0, 0, 'o', 'k', 0, 'c', 'u', 't'});
    // The braces matter: with parentheses this line would declare a function that takes a span
    // named `raw`.
    const TSmbiosReader r{std::span<const std::uint8_t>(raw)};
    EXPECT_EQ(r.SysInfo().ManufacturerText(), "ok");
    EXPECT_EQ(r.SysInfo().ProductNameText(), "");
}

// A processor names its caches by handle, and the reader resolves each handle to a pointer into
// its own cache collection. Handles need not follow table order, may repeat and may name nothing.
TEST(SmbiosTable, ProcessorCacheLinks) {
    // The return type is Fields by value, so the chain's result is copied out before the temporary
    // it refers to dies.
    auto cpu = [](std::uint16_t l1, std::uint16_t l2, std::uint16_t l3) {
        return Fields(0x2A).U16(0x1A, l1).U16(0x1C, l2).U16(0x1E, l3);
    };
    TableBuilder t;
    // Keep the shortened processor last when adding structures. Its header length is 0x1A though
    // all its field bytes are written, so the walk takes the bytes from 0x1A on for strings and
    // then for further headers.
    t.Add(7, 0x20, Fields(0x13).U16(0x09, 32))
        .Add(7, 0x21, Fields(0x13).U16(0x09, 256))
        .Add(7, 0x21, Fields(0x13).U16(0x09, 999))  // same handle again: the first one wins
        .Add(7, 0xFFFF, Fields(0x13).U16(0x09, 7))
        .Add(4, 0x40, cpu(0x21, 0x20, 0x99))   // level 1 names the second cache; 0x99 names nothing
        .Add(4, 0x41, cpu(0, 0, 0))            // no caches
        .Add(4, 0x42, cpu(0xFFFF, 0, 0))       // 0xFFFF links a cache that carries that handle
        .AddRaw(4, 0x1A, 0x43, Fields(0x2A).U16(0x1A, 0x20).U16(0x1C, 0x21))  // ends before the handles
        .End();
    const TSmbiosReader r = ReaderOf(t);
    ASSERT_EQ(r.ProcessorInfo().size(), 4u);
    const auto& p = r.ProcessorInfo();
    ASSERT_NE(p[0].L1CacheInfo(), nullptr);
    // Addresses are compared, not values: the link must be the element of CacheInfo() itself, not
    // a copy. The size of 256 then shows that handle 0x21 led to the first cache carrying it and
    // not to the later one with 999.
    EXPECT_EQ(p[0].L1CacheInfo(), &r.CacheInfo()[1]);
    EXPECT_EQ(p[0].L1CacheInfo()->InstalledSizeKB(), 256);
    EXPECT_EQ(p[0].L2CacheInfo(), &r.CacheInfo()[0]);
    EXPECT_EQ(p[0].L3CacheInfo(), nullptr);
    EXPECT_EQ(p[1].L1CacheInfo(), nullptr);
    EXPECT_EQ(p[1].L2CacheInfo(), nullptr);
    EXPECT_EQ(p[2].L1CacheInfo(), &r.CacheInfo()[3]);
    // The table does hold 0x20 at offset 0x1A, but the structure's length ends just before it. A
    // field outside the stated length reads as 0, whatever bytes follow.
    EXPECT_EQ(p[3].L1CacheHandle(), 0);
    EXPECT_EQ(p[3].L1CacheInfo(), nullptr);
    EXPECT_EQ(p[3].L2CacheInfo(), nullptr);
}

// The same linking by handle for memory: offset 0x04 of a device names its array. 0x31 is the
// second array, whose correction code 6 gives the text; no array carries 0 or 0x77, so those links
// are null.
TEST(SmbiosTable, MemoryDeviceArrayLinks) {
    TableBuilder t;
    t.Add(16, 0x30, Fields(0x0F).U8(0x06, 3))
        .Add(16, 0x31, Fields(0x0F).U8(0x06, 6))
        .Add(17, 0x50, Fields(0x22).U16(0x04, 0x31))
        .Add(17, 0x51, Fields(0x22).U16(0x04, 0))
        .Add(17, 0x52, Fields(0x22).U16(0x04, 0x77))
        .End();
    const TSmbiosReader r = ReaderOf(t);
    ASSERT_EQ(r.MemoryDeviceInfo().size(), 3u);
    EXPECT_EQ(r.MemoryDeviceInfo()[0].PhysicalMemoryArray(), &r.PhysicalMemoryArrayInfo()[1]);
    EXPECT_EQ(r.MemoryDeviceInfo()[0].PhysicalMemoryArray()->ErrorCorrectionText(), "Multi-bit ECC");
    EXPECT_EQ(r.MemoryDeviceInfo()[1].PhysicalMemoryArray(), nullptr);
    EXPECT_EQ(r.MemoryDeviceInfo()[2].PhysicalMemoryArray(), nullptr);
}

// Each of the six types gets a table of its own and all six queries are put to it, so a query that
// looks at the wrong collection fails in two tables: its own and the other's.
TEST(SmbiosTable, PresenceQueriesFollowTheirCollections) {
    struct Case {
        std::uint8_t type;
        // A pointer to a const member function; the call needs the brackets in `(r.*c.has)()`
        // because a call binds tighter than `.*`.
        bool (TSmbiosReader::*has)() const;
    };
    const Case cases[] = {{2, &TSmbiosReader::HasBaseBoardInfo},           {22, &TSmbiosReader::HasBatteryInfo},
                          {5, &TSmbiosReader::HasMemoryControllerInfo},    {16, &TSmbiosReader::HasPhysicalMemoryArrayInfo},
                          {4, &TSmbiosReader::HasProcessorInfo},           {9, &TSmbiosReader::HasSystemSlotInfo}};
    for (const Case& with : cases) {
        TableBuilder t;
        t.Add(with.type, 1, Fields(0x30)).End();
        const TSmbiosReader r = ReaderOf(t);
        for (const Case& c : cases)
            EXPECT_EQ((r.*c.has)(), c.type == with.type) << "table of type " << int(with.type) << ", query for "
                                                          << int(c.type);
    }
}

// One structure of each listed type, some of which have no collection checked here, such as 15,
// 126 and 200. Those must still show up among the table entries without leaking into another
// collection.
TEST(SmbiosTable, EveryCollectionHoldsItsType) {
    TableBuilder t;
    const std::uint8_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                  19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 126, 200};
    // The handle repeats the type, so a record's handle tells which structure it came from.
    for (std::uint8_t type : types) t.Add(type, type, Fields(0x10));
    t.Add(0, 0x100, Fields(0x10)).Add(1, 0x101, Fields(0x10)).End();
    const TSmbiosReader r = ReaderOf(t);
    // The three on top are the second BIOS and system structures and the end structure.
    EXPECT_EQ(r.TableEntries().size(), std::size(types) + 3);
    EXPECT_EQ(r.BiosInfo().Handle(), 0);  // the first of its type
    EXPECT_EQ(r.SysInfo().Handle(), 1);
    // Exactly one record of the right type: this catches a missing structure, one taken twice and
    // one sorted into the wrong collection.
    auto one = [](const auto& collection, std::uint8_t type) {
        return collection.size() == 1 && collection[0].Type() == type;
    };
    EXPECT_TRUE(one(r.BaseBoardInfo(), 2));
    EXPECT_TRUE(one(r.EnclosureInfo(), 3));
    EXPECT_TRUE(one(r.ProcessorInfo(), 4));
    EXPECT_TRUE(one(r.MemoryControllerInfo(), 5));
    EXPECT_TRUE(one(r.MemoryModuleInfo(), 6));
    EXPECT_TRUE(one(r.CacheInfo(), 7));
    EXPECT_TRUE(one(r.PortConnectorInfo(), 8));
    EXPECT_TRUE(one(r.SystemSlotInfo(), 9));
    EXPECT_TRUE(one(r.OnBoardSystemInfo(), 10));
    EXPECT_TRUE(one(r.OEMStringsInfo(), 11));
    EXPECT_TRUE(one(r.SystemConfInfo(), 12));
    EXPECT_TRUE(one(r.BIOSLanguageInfo(), 13));
    EXPECT_TRUE(one(r.GroupAssociationsInfo(), 14));
    EXPECT_TRUE(one(r.PhysicalMemoryArrayInfo(), 16));
    EXPECT_TRUE(one(r.MemoryDeviceInfo(), 17));
    EXPECT_TRUE(one(r.MemoryArrayMappedAddressInfo(), 19));
    EXPECT_TRUE(one(r.MemoryDeviceMappedAddressInfo(), 20));
    EXPECT_TRUE(one(r.BuiltInPointingDeviceInfo(), 21));
    EXPECT_TRUE(one(r.BatteryInfo(), 22));
    EXPECT_TRUE(one(r.VoltageProbeInfo(), 26));
    EXPECT_TRUE(one(r.CoolingDeviceInfo(), 27));
    EXPECT_TRUE(one(r.TemperatureProbeInfo(), 28));
    EXPECT_TRUE(one(r.ElectricalCurrentProbeInfo(), 29));
}

// What a reader without a table must answer. The single records are still there to be asked: they
// report no raw data and give 0 or an empty text, so callers need no check before reading a field.
void ExpectEmpty(const TSmbiosReader& r) {
    EXPECT_EQ(r.SMBiosVersionText(), "0.0");
    EXPECT_EQ(r.Size(), 0u);
    EXPECT_TRUE(r.TableEntries().empty());
    EXPECT_FALSE(r.HasBaseBoardInfo() || r.HasBatteryInfo() || r.HasMemoryControllerInfo() ||
                 r.HasPhysicalMemoryArrayInfo() || r.HasProcessorInfo() || r.HasSystemSlotInfo());
    EXPECT_TRUE(r.MemoryDeviceInfo().empty());
    EXPECT_FALSE(r.BiosInfo().HasRawData());
    EXPECT_FALSE(r.SysInfo().HasRawData());
    EXPECT_EQ(r.SysInfo().ManufacturerText(), "");
    EXPECT_EQ(r.SysInfo().Manufacturer(), 0);
    EXPECT_EQ(r.SysInfo().Handle(), 0);
    EXPECT_TRUE(r.SysInfo().RawData().empty());
    EXPECT_EQ(r.StructureString(0, 1), "");
}

// Stands for a source that fails; the reader's constructor has to swallow the exception and end up
// empty.
class ThrowingSource : public platform::SmbiosSource {
public:
    std::optional<std::vector<std::uint8_t>> RawTable() override { throw std::runtime_error("no WMI"); }
};
// Hands out a fixed block, or nothing when built with nullopt. RawTable() returns a copy, so the
// same source can be read again.
class FixedSource : public platform::SmbiosSource {
public:
    explicit FixedSource(std::optional<std::vector<std::uint8_t>> b) : b_(std::move(b)) {}
    std::optional<std::vector<std::uint8_t>> RawTable() override { return b_; }

private:
    std::optional<std::vector<std::uint8_t>> b_;
};

// Four ways to have no table, all with the same outcome: no source, a source that throws, one with
// no answer, and a block too short for its own header.
TEST(SmbiosReader, WithoutATableEverythingIsAbsent) {
    ExpectEmpty(TSmbiosReader());
    ThrowingSource throwing;
    ExpectEmpty(TSmbiosReader(throwing));
    FixedSource none(std::nullopt);
    ExpectEmpty(TSmbiosReader(none));
    // The version bytes 2 and 7 are present, yet the version must read "0.0": a header that is not
    // whole is not used in part.
    FixedSource short_header(std::vector<std::uint8_t>{0, 2, 7, 0, 0});
    ExpectEmpty(TSmbiosReader(short_header));
}

// The raw header states how many table bytes follow, and the block may hold more or fewer. The
// reader takes the smaller of the two.
TEST(SmbiosReader, TableIsCutToTheLengthTheHeaderNames) {
    TableBuilder t;
    t.Add(1, 1, {}).End();
    auto raw = t.Raw(3, 0);
    raw.insert(raw.end(), {2, 4, 2, 0, 0, 0});  // beyond the named length
    FixedSource longer(raw);
    const TSmbiosReader a(longer);
    EXPECT_EQ(a.SMBiosVersionText(), "3.0");
    // The size is what proves the cut, since the end structure would keep the walk from the extra
    // type 2 structure in any case.
    EXPECT_EQ(a.Size(), t.Table().size());
    EXPECT_EQ(a.CountStructures(2), 0);

    auto cut = t.Raw(2, 8);
    // The table is 12 bytes, so 10 remain: the end structure loses its two closing zeros but keeps
    // its four header bytes, which is enough for it to be recorded as the second entry.
    cut.resize(cut.size() - 2);  // the length names more than follows: taken as far as it goes
    const TSmbiosReader b{std::span<const std::uint8_t>(cut)};
    EXPECT_EQ(b.SMBiosVersionText(), "2.8");
    EXPECT_EQ(b.Size(), t.Table().size() - 2);
    EXPECT_EQ(b.TableEntries().size(), 2u);
}

// A span is copied while a vector passed as a temporary is kept; both must apply the same cut to
// the length in the header. The three blocks cover a length that fits, one with bytes left over
// and one that promises too much.
TEST(SmbiosReader, AKeptBlockReadsAsACopiedOneAndAWalkBuildsNoRecords) {
    TableBuilder t;
    t.Add(1, 1, Fields(0x08).U8(0x04, 1), {"Maker"}).Add(9, 2, Fields(0x0D)).Add(9, 3, Fields(0x0D)).End();
    auto exact = t.Raw(3, 2);
    auto longer = exact;
    longer.insert(longer.end(), {2, 4, 2, 0, 0, 0});  // beyond the named length
    auto cut = exact;
    cut.resize(cut.size() - 2);  // the length names more than follows
    for (const std::vector<std::uint8_t>* raw : {&exact, &longer, &cut}) {
        const TSmbiosReader copied{std::span<const std::uint8_t>(*raw)};
        // The temporary is a fresh copy of the block, so keeping it leaves `*raw` untouched for
        // the other readers in this round.
        const TSmbiosReader kept{std::vector<std::uint8_t>(*raw)};
        EXPECT_EQ(kept.SMBiosVersionText(), "3.2");
        EXPECT_TRUE(std::ranges::equal(kept.SMBiosData(), copied.SMBiosData())) << raw->size();
        EXPECT_EQ(kept.TableEntries(), copied.TableEntries());
        EXPECT_EQ(kept.SystemSlotInfo().size(), copied.SystemSlotInfo().size());
        EXPECT_EQ(kept.SysInfo().ManufacturerText(), "Maker");

        const TSmbiosReader walk(std::vector<std::uint8_t>(*raw), ReaderDepth::Walk);
        EXPECT_EQ(walk.TableEntries(), copied.TableEntries());
        EXPECT_EQ(walk.StructureString(0, 1), "Maker");
        EXPECT_TRUE(walk.SystemSlotInfo().empty());
        // With ReaderDepth::Walk, CountStructures() answers 0 although TableEntries() lists two
        // structures of type 9. Code that reads at this depth has to count the entries itself.
        EXPECT_EQ(walk.CountStructures(9), 0);
    }
    EXPECT_EQ(TSmbiosReader(std::vector<std::uint8_t>{0, 2, 7, 0, 0}).Size(), 0u);  // shorter than its header
}

// Records refer to the table bytes and processors point at cache records. After a move both must
// lead into the new reader: the link is compared with an address inside `b`, so a move that copied
// the caches and kept the old pointers would fail.
TEST(SmbiosReader, RecordsStayValidWhenTheReaderMoves) {
    TableBuilder t;
    t.Add(1, 1, Fields(0x08).U8(0x04, 1), {"Maker"}).Add(7, 9, Fields(0x13)).Add(4, 2, Fields(0x2A).U16(0x1A, 9)).End();
    TSmbiosReader a = ReaderOf(t);
    const TSmbiosReader b = std::move(a);
    EXPECT_EQ(b.SysInfo().ManufacturerText(), "Maker");
    EXPECT_EQ(b.ProcessorInfo()[0].L1CacheInfo(), &b.CacheInfo()[0]);
}

TEST(SmbiosTable, StructureTypeNames) {
    EXPECT_EQ(StructureTypeNames[0], "BIOS Information");
    EXPECT_EQ(StructureTypeNames[21], "Builtin Pointing Device");
    EXPECT_EQ(StructureTypeNames[31], "Boot Integrity Services (BIS) Entry Point");
    EXPECT_EQ(StructureTypeNames[42], "Management Controller Host Interface");
    EXPECT_EQ(StructureTypeNames[126], "Inactive");
    EXPECT_EQ(StructureTypeNames[127], "End of Table");
    // The numbers sit at the edges and inside of the two gaps, 43 to 125 and 128 to 255. The list
    // answers for every value of a type byte, so callers index it without a range check.
    for (int type : {43, 100, 125, 128, 200, 255}) EXPECT_EQ(StructureTypeNames[type], "Not Supported") << type;
}

}  // namespace
}  // namespace bw::smbios
