// --smbios-list: the version, then every structure of the entry table in table order.
#include <gtest/gtest.h>

#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "report/listings.h"
#include "unit/support/smbios_builder.h"

namespace bw::report {
namespace {

// Replays only the SMBIOS table of m, over otherwise inert backends. The result is empty when
// there is no table, which NoTable below tells apart from an empty listing.
std::optional<std::string> ListingOf(const snapshot::Machine& m) {
    platform::Backends b = platform::InertBackends();
    b.smbios = snapshot::MakeSmbiosReplay(m);
    auto holder = platform::HoldBackends(std::move(b));
    return SmbiosListing(holder->Get());
}

// The listed size is the structure's four-byte header plus its data: 20 + 4 = 24 for type 0 and
// 0x11 + 4 = 21 for type 17. Type 200 has no name of its own but is still listed, and the end
// marker gets a line too.
TEST(SmbiosListing, VersionThenOneLinePerStructure) {
    snapshot::Machine m;
    m.smbios_bin = testing::TableBuilder()
                       .Add(0, 0x0000, std::vector<std::uint8_t>(20, 0))
                       .Add(200, 0x00C8, {})
                       .Add(17, 0x1100, std::vector<std::uint8_t>(0x11, 0))
                       .End(0xFEFF)
                       .Raw(3, 2);
    EXPECT_EQ(ListingOf(m),
              "SMBIOS 3.2\n"
              "Handle 0x0000, type 0, BIOS Information, 24 bytes\n"
              "Handle 0x00C8, type 200, Not Supported, 4 bytes\n"
              "Handle 0x1100, type 17, Memory Device, 21 bytes\n"
              "Handle 0xFEFF, type 127, End of Table, 4 bytes\n");
}

// A long listing goes out in pieces of whole lines, which together are the listing; a sink that
// refuses a piece ends it.
TEST(SmbiosListing, LongListingsComeInPiecesOfWholeLines) {
    // Each line takes 48 bytes, so 4000 structures make about 192 KB of text, enough to be split.
    testing::TableBuilder table;
    for (std::uint16_t h = 0; h < 4000; ++h) table.Add(200, h, {});
    snapshot::Machine m;
    m.smbios_bin = table.End().Raw(3, 2);
    platform::Backends b = platform::InertBackends();
    b.smbios = snapshot::MakeSmbiosReplay(m);
    auto holder = platform::HoldBackends(std::move(b));

    std::vector<std::string> pieces;
    EXPECT_EQ(SmbiosListing(holder->Get(),
                            [&](std::string_view piece) {
                                // Copies the piece, since the view need not stay valid after the
                                // sink returns.
                                pieces.emplace_back(piece);
                                return true;
                            }),
              ListingEnd::Listed);
    // With a single piece the checks below would pass without showing anything about the
    // splitting.
    ASSERT_GT(pieces.size(), 1u);
    std::string joined;
    for (const std::string& piece : pieces) {
        EXPECT_EQ(piece.back(), '\n');
        joined += piece;
    }
    EXPECT_EQ(joined, ListingOf(m));

    // The sink refuses the first piece and would accept later ones, so a listing that carried on
    // after the refusal would push the count above 1.
    int asked = 0;
    EXPECT_EQ(SmbiosListing(holder->Get(), [&](std::string_view) { return ++asked > 1; }), ListingEnd::Refused);
    EXPECT_EQ(asked, 1);
}

TEST(SmbiosListing, NoTable) { EXPECT_EQ(ListingOf(snapshot::Machine{}), std::nullopt); }

}  // namespace
}  // namespace bw::report
