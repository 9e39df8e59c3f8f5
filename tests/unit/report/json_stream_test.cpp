// The JSON of a machine is written as the machine is gathered: the slots pass one by one from the
// table to the document, which reaches its sink in pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/snapshot/snapshot_io.h"
#include "report/gather.h"
#include "report/render_json.h"
#include "unit/support/smbios_builder.h"

namespace bw::report {
namespace {

constexpr unsigned kSlots = 8000;  // about 1 MB of document

snapshot::Machine MachineWithSlots() {
    testing::TableBuilder table;
    table.Add(1, 1, std::vector<std::uint8_t>(21, 0));
    for (unsigned i = 0; i < kSlots; ++i)
        table.Add(9, static_cast<std::uint16_t>(2 + i), {1, 0xA5, 0x05, 0x03, 0x03}, {"Slot " + std::to_string(i)});
    table.End();
    snapshot::Machine m;
    m.smbios_bin = table.Raw();
    m.json.os = snapshot::OsRecord{};
    m.json.os->linux_release = platform::LinuxRelease{"Debian GNU/Linux 12 (bookworm)", "x86_64", "6.1.0", "debian", "12"};
    return m;
}

TEST(JsonStream, TheSlotsPassOneByOneAndTheDocumentGoesOutInPieces) {
    const snapshot::Machine machine = MachineWithSlots();
    const auto holder = snapshot::MakeSnapshotPlatform(machine);

    // The sections ahead of the slots come first, once; the slots never land in the facts.
    unsigned begun = 0, slots = 0;
    const ReportFacts facts = GatherReport(
        holder->Get(), SlotStream{.begin = [&](const ReportFacts& before) { begun += 1 + slots; EXPECT_TRUE(before.computer); },
                                  .slot = [&](const SlotFacts& s) { EXPECT_EQ(s.designation, "Slot " + std::to_string(slots++)); }});
    EXPECT_EQ(begun, 1U);
    EXPECT_EQ(slots, kSlots);
    EXPECT_TRUE(facts.slots.empty());

    std::size_t pieces = 0, largest = 0;
    std::string document;
    const JsonOrigin origin{.program_version = "1", .snapshot = std::nullopt,
                            .texts = platform::AnsiCodePage::Windows1252, .snapshot_path = platform::AnsiCodePage::Utf8};
    ASSERT_TRUE(WriteJson(holder->Get(), origin, [&](std::string_view piece) {
        ++pieces;
        largest = std::max(largest, piece.size());
        document += piece;
        return true;
    }));
    EXPECT_GT(pieces, 10U);
    EXPECT_LT(largest, 66U * 1024) << "one chunk and the value that passed it";
    EXPECT_EQ(document, RenderJson(GatherReport(holder->Get()), origin));

    // A sink that stops taking the document ends it as a failure.
    EXPECT_FALSE(WriteJson(holder->Get(), origin, [](std::string_view) { return false; }));
}

}  // namespace
}  // namespace bw::report
