// The masks at the byte level: which SMBIOS strings and numbers change and which stay, and the
// disk answers.
#include "privacy/serial_masks.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/smbios_raw_block.h"
#include "platform/storage_descriptor.h"
#include "platform/ata_identify.h"
#include "smbios/smbios_reader.h"
#include "unit/support/smbios_builder.h"

namespace bw::privacy {
namespace {

using testing::Fields;
using testing::TableBuilder;

std::string Text(std::string_view v) { return std::string(v); }

// In the structures below, each U8 call puts a string number at a field's offset. Numbers count
// from 1 in the structure's own string list and 0 means no string, so U8(0x07, 3) makes "SYS-4711"
// the system's serial.
TEST(MaskSmbiosBlock, SerialsAndTagsReadMaskedOtherTextsStay) {
    const auto block = TableBuilder()
                           .Add(1, 0x0001, Fields(0x1B).U8(0x04, 1).U8(0x05, 2).U8(0x07, 3).At(0x08, std::vector<std::uint8_t>(16, 0xAB)),
                                {"Acme", "Model 7", "SYS-4711"})
                           .Add(2, 0x0002, Fields(0x0F).U8(0x04, 1).U8(0x05, 2).U8(0x07, 2).U8(0x08, 3),
                                {"Acme", "Default string", "TAG-1"})  // the serial shares the product's text
                           .Add(17, 0x0011, Fields(0x28).U8(0x17, 1).U8(0x18, 2).U8(0x19, 2),
                                {"Hynix", "MEM-0042"})  // serial and asset tag share one text
                           .Add(4, 0x0004, Fields(0x20).U8(0x04, 1), {"CPU0"})  // too short for a serial field
                           .Add(17, 0x0012, Fields(0x28).U8(0x17, 1).U8(0x18, 2), {"Hynix", "   "})  // a blank serial
                           .End()
                           .Add(3, 0x0003, Fields(0x15).U8(0x07, 1), {"AFTER-END"})  // past the end of the table
                           .Raw();
    const std::vector<std::uint8_t> masked = MaskSmbiosBlock(block);
    const smbios::TSmbiosReader r(masked);

    EXPECT_EQ(Text(r.SysInfo().ManufacturerText()), "Acme");
    EXPECT_EQ(Text(r.SysInfo().ProductNameText()), "Model 7");
    EXPECT_EQ(Text(r.SysInfo().SerialNumberText()), "--");
    // The UUID is 16 raw bytes, not a string number, so it is zeroed where it stands and its place
    // in the structure stays.
    const auto uuid = r.SMBiosData().subspan(static_cast<std::size_t>(r.SysInfo().Offset()) + 0x08, 16);
    EXPECT_EQ(std::vector<std::uint8_t>(uuid.begin(), uuid.end()), std::vector<std::uint8_t>(16, 0));

    ASSERT_EQ(r.BaseBoardInfo().size(), 1u);
    // Product and serial both pointed at string 2. Overwriting that string would have masked the
    // product too, so the serial has to end up with a string of its own.
    EXPECT_EQ(Text(r.BaseBoardInfo()[0].ProductText()), "Default string");
    EXPECT_EQ(Text(r.BaseBoardInfo()[0].SerialNumberText()), "--");
    const auto board = r.BaseBoardInfo()[0].Offset();
    EXPECT_EQ(r.SMBiosData()[static_cast<std::size_t>(board) + 0x08], 0);  // the asset tag: no string at all

    ASSERT_EQ(r.MemoryDeviceInfo().size(), 2u);
    EXPECT_EQ(Text(r.MemoryDeviceInfo()[0].ManufacturerText()), "Hynix");
    // Here both users of the shared text are to be hidden, so nothing may keep "MEM-0042" alive.
    EXPECT_EQ(Text(r.MemoryDeviceInfo()[0].SerialNumberText()), "--");
    EXPECT_EQ(Text(r.MemoryDeviceInfo()[1].SerialNumberText()), "   ");  // blank: nothing to hide

    // A processor's serial number sits at 0x20, and this structure is 0x20 bytes long, so its last
    // byte is at 0x1F. Reading the field anyway would take the first byte of the strings for a
    // string number.
    ASSERT_EQ(r.ProcessorInfo().size(), 1u);
    EXPECT_EQ(Text(r.ProcessorInfo()[0].SocketDesignationText()), "CPU0");

    // Searching the raw bytes also finds text that no field points to any more, which the reader's
    // accessors would not show.
    const std::string bytes(masked.begin(), masked.end());
    for (const char* secret : {"SYS-4711", "TAG-1", "MEM-0042", "AFTER-END"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
}

TEST(MaskSmbiosBlock, CutTablesAreMaskedInPlaceAndUnchangedTablesStayByteForByte) {
    // The last string set runs into the end of the table: masked where it stands, the length kept.
    std::vector<std::uint8_t> table = TableBuilder().Add(1, 1, Fields(0x08).U8(0x07, 1), {"SN-99"}).Table();
    // The table now ends right after "99", with no NUL to close the text or the set.
    table.resize(table.size() - 2);  // drop the string's NUL and the set's closing NUL
    // The block is made from the table after the cut, so the cut is in the table itself and not a
    // mismatch with a longer original.
    const auto cut = platform::MakeRawBlock(2, 7, 0, table);
    const auto masked = MaskSmbiosBlock(cut);
    ASSERT_EQ(masked.size(), cut.size());
    // Five dashes for the five characters of "SN-99": without its end the set cannot be rebuilt
    // with the usual two-dash mark, so each character is replaced.
    EXPECT_EQ(std::string(masked.end() - 5, masked.end()), "-----");

    // Nothing to mask: the same bytes; bytes past the table length of the header are dropped.
    auto plain = TableBuilder().Add(2, 0, Fields(0x08).U8(0x04, 1), {"Board Maker"}).End().Raw();
    const auto same = MaskSmbiosBlock(plain);
    // The two extra bytes lie after the table. The result must equal the one without them and so
    // be two bytes shorter than this input.
    plain.insert(plain.end(), {'S', 'N'});
    EXPECT_EQ(MaskSmbiosBlock(plain), same);
    EXPECT_EQ(same.size() + 2, plain.size());
    // Two bytes are too few for the block's header, and such input comes back as it was.
    EXPECT_EQ(MaskSmbiosBlock(std::vector<std::uint8_t>{0, 2}), (std::vector<std::uint8_t>{0, 2}));

    // A set that opens with a NUL: its empty first string cannot stand in a rebuilt set.
    const auto empty_first = TableBuilder().Add(2, 2, Fields(0x08).U8(0x04, 1).U8(0x05, 2).U8(0x07, 1), {"", "Board"}).Raw();
    const auto rebuilt = MaskSmbiosBlock(empty_first);
    // An empty string reads as the end of a set, so a rebuild that kept it would be parsed
    // differently the second time. Equal results show that the rebuilt set is well formed.
    EXPECT_EQ(MaskSmbiosBlock(rebuilt), rebuilt);
    // The product is looked up through its field, so it must still lead to "Board" whatever number
    // that string has after the rebuild.
    EXPECT_EQ(Text(smbios::TSmbiosReader(rebuilt).BaseBoardInfo()[0].ProductText()), "Board");

    // A serial shared with the maker gets a string of its own, and an asset tag that pointed one past
    // the set is gone; masking again changes nothing.
    const auto dangling = TableBuilder().Add(17, 0x11, Fields(0x1B).U8(0x17, 1).U8(0x18, 1).U8(0x19, 2), {"Hynix"}).Raw();
    const auto once = MaskSmbiosBlock(dangling);
    const smbios::TSmbiosReader r(once);
    ASSERT_EQ(r.MemoryDeviceInfo().size(), 1u);
    EXPECT_EQ(Text(r.MemoryDeviceInfo()[0].ManufacturerText()), "Hynix");
    EXPECT_EQ(Text(r.MemoryDeviceInfo()[0].SerialNumberText()), "--");
    EXPECT_EQ(MaskSmbiosBlock(once), once);
}

// Per structure type, the strings and numbers planted in it that must not survive the filter, and
// those the report or the listings read, which must.
TEST(MaskSmbiosBlock, OnlyWhatTheReportReadsSurvivesPerType) {
    // One structure is built from each case. The gone and kept lists are searched for in the whole
    // masked block, so they cover binary fields as well as strings.
    struct Case {
        const char* what;
        std::uint8_t type;
        Fields fields;
        std::vector<std::string> strings;
        std::vector<std::string> gone;  // strings, or bytes written as text, that must not be found
        std::vector<std::string> kept;
    };
    // Bytes above 0x7F are fine here, since they are later compared as a byte string and not as
    // text.
    const std::vector<std::uint8_t> mac{0xDE, 0xAD, 0xBE, 0xEF, 0x42, 0x01};
    // The enclosure case shows why a fixed offset is not enough. It declares one contained element
    // (0x13) of three bytes (0x14), starting at 0x15, so the SKU's string number is at 0x15 + 1 *
    // 3 = 0x18. For the OEM strings and the system configuration the byte at 0x04 is a count, not
    // a string number, so their texts have no field pointing at them and must go as a whole.
    const Case cases[] = {
        {"BIOS: its texts come from elsewhere", 0, Fields(0x18).U8(0x04, 1).U8(0x05, 2).U8(0x08, 3),
         {"BIOSMAKER", "BIOSVERSION", "BIOSDATE"}, {"BIOSMAKER", "BIOSVERSION", "BIOSDATE"}, {}},
        {"system: UUID, SKU and family go", 1,
         Fields(0x1B).U8(0x04, 1).U8(0x05, 2).U8(0x06, 3).U8(0x07, 4).At(0x08, std::vector<std::uint8_t>(16, 'U'))
             .U8(0x19, 5).U8(0x1A, 6),
         {"SYSMAKER", "SYSMODEL", "SYSVER", "SYSSERIAL", "SYSSKU", "SYSFAMILY"},
         {"SYSSERIAL", "SYSSKU", "SYSFAMILY", "UUUUUUUUUUUUUUUU"}, {"SYSMAKER", "SYSMODEL", "SYSVER"}},
        {"board: asset tag and place in the chassis go", 2,
         Fields(0x0F).U8(0x04, 1).U8(0x07, 2).U8(0x08, 3).U8(0x0A, 4),
         {"BOARDMAKER", "BOARDSERIAL", "BOARDTAG", "BOARDPLACE"}, {"BOARDSERIAL", "BOARDTAG", "BOARDPLACE"},
         {"BOARDMAKER"}},
        {"enclosure: all but the version go, the SKU after the contained elements too", 3,
         Fields(0x1A).U8(0x04, 1).U8(0x05, 0x03).U8(0x06, 2).U8(0x07, 3).U8(0x08, 4).U8(0x13, 1).U8(0x14, 3)
             .U8(0x18, 5),
         {"CHASSISMAKER", "CHASSISVER", "CHASSISSERIAL", "CHASSISTAG", "CHASSISSKU"},
         {"CHASSISMAKER", "CHASSISSERIAL", "CHASSISTAG", "CHASSISSKU"}, {"CHASSISVER"}},
        {"processor: serial, asset tag, part number and maker go", 4,
         Fields(0x28).U8(0x04, 1).U8(0x07, 2).U8(0x10, 3).U8(0x20, 4).U8(0x21, 5).U8(0x22, 6),
         {"SOCKETX", "CPUMAKER", "CPUVERSION", "CPUSERIAL", "CPUTAG", "CPUPART"},
         {"CPUMAKER", "CPUVERSION", "CPUSERIAL", "CPUTAG", "CPUPART"}, {"SOCKETX"}},
        {"OEM strings: service tags, instance ids, credentials", 11, Fields(0x05).U8(0x04, 2),
         {"svctag=ABC123", "password=hunter2"}, {"svctag", "hunter2"}, {}},
        {"system configuration", 12, Fields(0x05).U8(0x04, 1), {"JUMPER-SECRET"}, {"JUMPER-SECRET"}, {}},
        {"power supply", 39, Fields(0x16).U8(0x05, 1).U8(0x08, 2), {"PSULOCATION", "PSUSERIAL"},
         {"PSULOCATION", "PSUSERIAL"}, {}},
        {"management controller and its MAC address", 42,
         Fields(0x20).U8(0x04, 0x40).U8(0x05, 8).At(0x10, mac), {"BMCNAME"},
         {"BMCNAME", std::string(mac.begin(), mac.end())}, {}},
        {"TPM", 43, Fields(0x1F).U8(0x12, 1).At(0x0A, std::vector<std::uint8_t>{'T', 'P', 'M', 'F', 'W'}),
         {"TPMDESCRIPTION"}, {"TPMDESCRIPTION", "TPMFW"}, {}},
        {"a vendor's own type", 200, Fields(0x10).U8(0x04, 1).At(0x06, std::vector<std::uint8_t>{'O', 'E', 'M', 'I', 'D'}),
         {"VENDORSECRET"}, {"VENDORSECRET", "OEMID"}, {}},
        {"memory device: serial, asset tag, bank go", 17,
         Fields(0x28).U8(0x10, 1).U8(0x11, 2).U8(0x17, 3).U8(0x18, 4).U8(0x19, 5).U8(0x1A, 6),
         {"DIMMSLOT", "DIMMBANK", "DIMMMAKER", "DIMMSERIAL", "DIMMTAG", "DIMMPART"},
         {"DIMMBANK", "DIMMSERIAL", "DIMMTAG"}, {"DIMMSLOT", "DIMMMAKER", "DIMMPART"}},
        {"battery: location, maker, name, serial go", 22,
         Fields(0x1A).U8(0x04, 1).U8(0x05, 2).U8(0x06, 3).U8(0x07, 4).U8(0x08, 5),
         {"BATPLACE", "BATMAKER", "BATDATE", "BATSERIAL", "BATNAME"}, {"BATPLACE", "BATMAKER", "BATSERIAL", "BATNAME"},
         {"BATDATE"}},
    };
    for (const Case& c : cases) {
        const auto block = TableBuilder().Add(c.type, 0x0042, c.fields, c.strings).End().Raw();
        const auto masked = MaskSmbiosBlock(block);
        const std::string bytes(masked.begin(), masked.end());
        // A failure names the case and the text, as one loop serves all types.
        for (const std::string& g : c.gone) EXPECT_EQ(bytes.find(g), std::string::npos) << c.what << ": " << g;
        for (const std::string& k : c.kept) EXPECT_NE(bytes.find(k), std::string::npos) << c.what << ": " << k;
        // The listing still finds every structure, with its type, handle and length.
        const smbios::TSmbiosReader before(block), after(masked);
        // This stops the test on a difference in count, because the loop below indexes both lists
        // by the same number.
        ASSERT_EQ(after.TableEntries().size(), before.TableEntries().size()) << c.what;
        for (std::size_t i = 0; i < before.TableEntries().size(); ++i) {
            EXPECT_EQ(after.TableEntries()[i].type, before.TableEntries()[i].type) << c.what;
            EXPECT_EQ(after.TableEntries()[i].handle, before.TableEntries()[i].handle) << c.what;
            EXPECT_EQ(after.TableEntries()[i].length, before.TableEntries()[i].length) << c.what;
        }
        // A block may pass through the mask again, so the marks and zeros it leaves must
        // themselves count as having nothing to hide.
        EXPECT_EQ(MaskSmbiosBlock(masked), masked) << c.what;  // masking twice changes nothing more
    }
}

TEST(MaskHostNames, OnlyWholeWordsInAnyCase) {
    const std::vector<std::string> names = HostNamesOf("WEB01", "web01.corp.example");
    EXPECT_EQ(names, (std::vector<std::string>{"web01.corp.example", "WEB01"}));
    struct Case {
        const char* text;
        const char* masked;
    };
    const Case cases[] = {
        {"6.1.0-18-web01", "6.1.0-18---"},
        {"Debian GNU/Linux 12 (Web01 edition)", "Debian GNU/Linux 12 (-- edition)"},
        {"web01.corp.example build host", "-- build host"},
        {"web012 and xweb01 stay", "web012 and xweb01 stay"},
        {"web01", "--"},
        // Bytes above ASCII are letters of the word, as in a UTF-8 or code page name.
        {"web01\xC3\xA9 and \xC3\xA9web01", "web01\xC3\xA9 and \xC3\xA9web01"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskHostNames(c.text, names), c.masked) << c.text;
    EXPECT_EQ(MaskHostNames("any text", HostNamesOf("", "")), "any text");
}

// Where a snapshot knows only the computer name, cut at 15 characters, the host name it began
// is masked whole.
TEST(MaskHostNames, AComputerNameCutShortMasksTheWordItBegins) {
    const std::vector<std::string> names = HostNamesOf("BUILDSERVER-WES", "BUILDSERVER-WES");
    EXPECT_EQ(MaskHostNames("6.1.0-buildserver-west42", names), "6.1.0---");
    EXPECT_EQ(MaskHostNames("buildserver-wes build", names), "-- build");
    // Shorter names are still whole words only.
    EXPECT_EQ(MaskHostNames("web012", HostNamesOf("WEB01", "WEB01")), "web012");
}

// The corners a crafted table finds: a structure too short for its header swallows the strings up to
// the next double NUL, and a table cut inside a read string keeps that string in place.
TEST(MaskSmbiosBlock, ShortStructuresAndCutStringsKeepNothingOfTheHost) {
    std::vector<std::uint8_t> table = {1, 2, 0x10, 0x00};  // a system structure of length 2
    for (const char c : std::string("SYS-SERIAL-77")) table.push_back(static_cast<std::uint8_t>(c));
    table.insert(table.end(), {0, 'U', 'U', 'I', 'D', 0, 0});
    const auto end = TableBuilder().End().Table();
    table.insert(table.end(), end.begin(), end.end());
    const auto block = platform::MakeRawBlock(2, 7, 0, table);
    const auto masked = MaskSmbiosBlock(block);
    const std::string bytes(masked.begin(), masked.end());
    EXPECT_EQ(bytes.find("SYS-SERIAL-77"), std::string::npos);
    EXPECT_EQ(bytes.find("UUID"), std::string::npos);
    EXPECT_EQ(smbios::TSmbiosReader(masked).TableEntries().size(), smbios::TSmbiosReader(block).TableEntries().size());

    const std::vector<std::string> names = {"vmhost1"};
    std::vector<std::uint8_t> cut = TableBuilder().Add(1, 1, Fields(0x08).U8(0x04, 1), {"Maker vmhost1 Virtual Platform"}).Table();
    cut.resize(cut.size() - 2);  // the table ends inside the maker's string
    const auto cut_block = platform::MakeRawBlock(2, 7, 0, cut);
    const auto cut_masked = MaskSmbiosBlock(cut_block, names);
    ASSERT_EQ(cut_masked.size(), cut_block.size());
    const std::string cut_bytes(cut_masked.begin(), cut_masked.end());
    EXPECT_EQ(cut_bytes.find("vmhost1"), std::string::npos);
    EXPECT_NE(cut_bytes.find("Maker -- Virtual Platform"), std::string::npos);
}

TEST(MaskDisks, DescriptorSerialMaskedUnlessItHoldsNothing) {
    struct Case {
        std::optional<std::string> serial;
        std::string reads;  // the serial as the disk decoding reads it afterwards
    };
    // The mark works for either way of storing a serial: two dashes are not hexadecimal, and
    // swapping them as a pair gives two dashes again. The third case decodes to eight blanks,
    // which are trimmed to nothing, so no mark may appear and suggest a serial.
    const Case cases[] = {
        {"WD-WMAJ91234567", "--"},
        {platform::SerialInDriverForm("S3Z9NB0K"), "--"},
        {"2020202020202020", ""},  // blanks in the driver's hexadecimal form
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        const auto d = platform::BuildDescriptor(true, std::nullopt, "ACME HD500", "1.0", c.serial);
        const auto masked = MaskStorageDescriptor(d);
        // Offsets are read from the masked descriptor, so the checks follow the texts even if
        // masking moved them.
        const auto field = [&](std::size_t at) { return platform::DescriptorField(masked, at); };
        EXPECT_EQ(platform::DescriptorText(masked, field(platform::kSerialNumberOffset), true), c.reads) << c.reads;
        EXPECT_EQ(platform::DescriptorText(masked, field(platform::kProductIdOffset), false), "ACME HD500");
        EXPECT_EQ(platform::DescriptorText(masked, field(platform::kProductRevisionOffset), false), "1.0");
        // The descriptor was built without a vendor, and offset 0 says so; masking must not invent
        // one.
        EXPECT_EQ(field(platform::kVendorIdOffset), 0u);
        EXPECT_EQ(masked[platform::kRemovableMediaOffset], 1);
    }
}

TEST(MaskDisks, IdentifySerialWorldWideNameAndMediaSerialGoTheIntegrityWordStaysRight) {
    std::vector<std::uint8_t> id(512, 0);
    const std::string serial = "ZW3S7XQB            ";  // in ATA order: pairs swapped
    for (std::size_t i = 0; i < serial.size(); ++i) id[20 + (i ^ 1)] = static_cast<std::uint8_t>(serial[i]);
    id[2 * 27 + 1] = 'M';                                     // model text stays
    for (std::size_t w = 108; w <= 111; ++w) id[2 * w] = 0x5A;  // world wide name
    for (std::size_t w = 176; w <= 205; ++w) id[2 * w] = 'Q';   // media serial
    id[510] = 0xA5;
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < 511; ++i) sum = static_cast<std::uint8_t>(sum + id[i]);
    id[511] = static_cast<std::uint8_t>(-sum);

    const auto masked = MaskIdentify(id);
    ASSERT_EQ(masked.size(), 512u);
    const auto w = platform::WordsOf(masked);
    EXPECT_EQ(platform::IdentifyText(w, 10, 19), "--");
    EXPECT_EQ(masked[2 * 27 + 1], 'M');
    for (std::size_t i = 108; i <= 111; ++i) EXPECT_EQ(w[i], 0) << i;
    for (std::size_t i = 176; i <= 205; ++i) EXPECT_EQ(w[i], 0) << i;
    std::uint8_t total = 0;
    for (std::uint8_t b : masked) total = static_cast<std::uint8_t>(total + b);
    EXPECT_EQ(total, 0);

    std::vector<std::uint8_t> blank(512, 0);
    std::fill(blank.begin() + 20, blank.begin() + 40, std::uint8_t{' '});
    EXPECT_EQ(MaskIdentify(blank), blank);  // a blank serial stays blank
}

// Of IDENTIFY only the words the report reads stay, as of the firmware table, with the host names
// masked in the model text.
TEST(MaskDisks, IdentifyKeepsOnlyTheWordsTheReportReads) {
    std::vector<std::uint8_t> id(512, 0x5A);
    const std::string model = "vmhost1 Virtual Disk";
    for (std::size_t i = 0; i < 40; ++i) id[2 * 27 + (i ^ 1)] = static_cast<std::uint8_t>(i < model.size() ? model[i] : ' ');
    const auto masked = MaskIdentify(id, std::vector<std::string>{"vmhost1"});
    ASSERT_EQ(masked.size(), 512u);
    const auto before = platform::WordsOf(id), after = platform::WordsOf(masked);
    for (std::size_t w = 0; w < 255; ++w) {
        const bool read = w == 0 || w == 21 || (w >= 23 && w <= 26) || w == 60 || w == 61 || w == 83 || (w >= 100 && w <= 103);
        if (read) {
            EXPECT_EQ(after[w], before[w]) << "word " << w;
        } else if (w < 10 || w > 46) {
            EXPECT_EQ(after[w], 0) << "word " << w;
        }
    }
    EXPECT_EQ(platform::IdentifyText(after, 27, 46), "-- Virtual Disk");
    EXPECT_EQ(platform::IdentifyText(after, 10, 19), "--");
}

// An answer of another length keeps it: cut short as it came, and nothing past the 512 bytes kept.
TEST(MaskDisks, IdentifyOfAnotherLengthKeepsItAndNothingPastTheAnswer) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{513}, std::size_t{536}}) {
        const std::vector<std::uint8_t> id(size, 0x5A);
        const auto masked = MaskIdentify(id, std::vector<std::string>{});
        ASSERT_EQ(masked.size(), size);
        for (std::size_t i = 512; i < size; ++i) EXPECT_EQ(masked[i], 0) << "byte " << i;
        EXPECT_EQ(MaskIdentify(masked, std::vector<std::string>{}), masked) << "masking twice changes nothing";
    }
}

// The mark has a fixed length and so does not reveal how long the name was. An empty name gets no
// mark, which keeps "no name" distinct from "name hidden".
TEST(MaskComputerName, EmptyStaysEmpty) {
    EXPECT_EQ(MaskComputerName("WORKSTATION7"), "--");
    EXPECT_EQ(MaskComputerName(""), "");
}

}  // namespace
}  // namespace bw::privacy
