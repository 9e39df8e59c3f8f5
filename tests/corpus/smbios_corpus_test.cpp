// Every table of the shared corpus: the walk reaches the structure count the index gives, and
// every accessor of every record reads inside the block.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/snapshot/replay.h"
#include "smbios/smbios_reader.h"
#include "unit/smbios/touch_records.h"

namespace bw::smbios {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(BW_SHARED_DIR) / "corpus";

// Reads the bytes unchanged; a file that cannot be opened gives an empty vector, which the size
// checks in the tests catch.
std::vector<std::uint8_t> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One line of the index: the folder name of a table and what the reader must report for it.
struct IndexRow {
    std::string id, version;
    int count_to_end = 0;
};

// Columns are found by their header names, so their order in the index may change. A missing index
// leaves no header and no rows, and the caller's row count check then stops the test.
std::vector<IndexRow> ReadIndex() {
    std::ifstream in(kCorpus / "smbios" / "index.tsv");
    std::string line;
    std::getline(in, line);
    std::vector<std::string> columns;
    {
        std::stringstream header(line);
        for (std::string c; std::getline(header, c, '\t');) columns.push_back(c);
    }
    // A missing column is recorded as a failure, but reading goes on with column 0 instead of
    // stopping.
    auto col = [&](std::string_view name) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i] == name) return i;
        ADD_FAILURE() << "index.tsv has no column " << name;
        return std::size_t{0};
    };
    const std::size_t id = col("id"), version = col("smbios_version"), count = col("count_to_end_of_table");
    std::vector<IndexRow> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream s(line);
        for (std::string c; std::getline(s, c, '\t');) f.push_back(c);
        // Splitting drops an empty last field, so a row may come out short. If the highest column
        // needed is 5, a row must have at least 6 fields or it is skipped.
        if (f.size() <= std::max({id, version, count})) continue;
        // A count that does not start with a number makes stoi throw, which fails the test instead
        // of yielding a 0.
        rows.push_back({f[id], f[version], std::stoi(f[count])});
    }
    return rows;
}

TEST(SmbiosCorpus, EveryTableWalksToItsCountAndReadsInsideTheBlock) {
    const auto rows = ReadIndex();
    ASSERT_GT(rows.size(), 500u);
    int with_processor = 0, with_devices = 0;
    for (const IndexRow& row : rows) {
        SCOPED_TRACE(row.id);
        const auto bytes = ReadFile(kCorpus / "smbios" / row.id / "smbios.bin");
        // The block opens with 8 bytes that the reader's Size leaves out, so anything shorter
        // would also make the subtraction below wrap around.
        ASSERT_GE(bytes.size(), 8u);
        const TSmbiosReader reader{std::span<const std::uint8_t>(bytes)};
        EXPECT_EQ(static_cast<int>(reader.TableEntries().size()), row.count_to_end);
        EXPECT_EQ(reader.SMBiosVersionText(), row.version);
        EXPECT_EQ(reader.Size(), bytes.size() - 8);
        const auto touched = testing::TouchEverything(reader);
        EXPECT_TRUE(touched.texts_inside_block);
        EXPECT_TRUE(touched.strings_consistent);
        // Both lines add a bool as 0 or 1; the bounds after the loop then prove that enough tables
        // really exercised these records.
        with_processor += reader.HasProcessorInfo();
        with_devices += !reader.MemoryDeviceInfo().empty();
    }
    EXPECT_GT(with_processor, 400);
    EXPECT_GT(with_devices, 400);
}

// A genuine table as the firmware-table service hands it out.
TEST(SmbiosCorpus, GenuineWindowsTable) {
    const auto bytes = ReadFile(kCorpus / "smbios-raw" / "windows-3.2" / "smbios.bin");
    // The exact length ties the expectations to this one file: 1079 bytes less the 8 leading ones
    // give the 1071 below.
    ASSERT_EQ(bytes.size(), 1079u);
    const TSmbiosReader reader{std::span<const std::uint8_t>(bytes)};
    EXPECT_EQ(reader.SMBiosVersionText(), "3.2");
    EXPECT_EQ(reader.Size(), 1071u);
    ASSERT_FALSE(reader.TableEntries().empty());
    // The end-of-table structure is itself listed as an entry, so a walk that stopped early would
    // show another type here.
    EXPECT_EQ(reader.TableEntries().back().type, kEndOfTableType);
    EXPECT_TRUE(reader.SysInfo().HasRawData());
    EXPECT_TRUE(testing::TouchEverything(reader).texts_inside_block);
}

// A dmidecode dump goes through the snapshot replay into the same raw-SMBIOS block.
TEST(SmbiosCorpus, DumpBinThroughReplay) {
    // Only the table bytes are set. The reader takes its block from the replay source here, not
    // from a span over the file.
    snapshot::Machine m;
    m.smbios_bin = ReadFile(kCorpus / "smbios-raw" / "dumpbin-2.7" / "smbios.bin");
    const auto source = snapshot::MakeSmbiosReplay(m);
    const TSmbiosReader reader(*source);
    EXPECT_EQ(reader.SMBiosVersionText(), "2.7");
    EXPECT_EQ(reader.Size(), 0x0BEEu);
    ASSERT_FALSE(reader.TableEntries().empty());
    // Type 0 is the BIOS information structure; finding it first shows that the walk began at the
    // right offset.
    EXPECT_EQ(reader.TableEntries().front().type, 0);
    EXPECT_EQ(reader.TableEntries().back().type, kEndOfTableType);
    EXPECT_TRUE(testing::TouchEverything(reader).texts_inside_block);
}

}  // namespace
}  // namespace bw::smbios
