// The console tool's structure listing: what the firmware table holds, structure by structure.
#include <cstdio>

#include "report/listings.h"
#include "smbios/smbios_reader.h"

namespace bw::report {

// Both overloads share this walk. A platform without a table gives NoTable before `emit` is ever
// called.
ListingEnd SmbiosListing(platform::Platform& platform, const ListingSink& emit) {
    constexpr std::size_t kPiece = 64 * 1024;
    // The listing needs the walk alone, not the records.
    const smbios::TSmbiosReader reader(platform.smbios, smbios::ReaderDepth::Walk);
    if (reader.Size() == 0) return ListingEnd::NoTable;
    std::string out = "SMBIOS " + reader.SMBiosVersionText() + "\n";
    char line[128];
    for (const smbios::TSmbiosTableEntry& e : reader.TableEntries()) {
        const std::string_view name = smbios::StructureTypeNames[e.type];
        // The view need not end in a zero, so the precision carries its length to %.*s.
        std::snprintf(line, sizeof line, "Handle 0x%04X, type %u, %.*s, %u bytes\n", e.handle, e.type,
                      static_cast<int>(name.size()), name.data(), e.length);
        out += line;
        // Tested only after a whole line is added, so no piece splits a line and each may run
        // slightly past 65,536 bytes.
        if (out.size() >= kPiece) {
            if (!emit(out)) return ListingEnd::Refused;
            out.clear();
        }
    }
    // The remainder is sent even when empty, which happens if the last line has just filled a
    // piece.
    return emit(out) ? ListingEnd::Listed : ListingEnd::Refused;
}

std::optional<std::string> SmbiosListing(platform::Platform& platform) {
    std::string all;
    // This sink accepts each piece, so Refused cannot come back and only NoTable needs a test.
    const ListingEnd end = SmbiosListing(platform, [&all](std::string_view piece) {
        all += piece;
        return true;
    });
    if (end == ListingEnd::NoTable) return std::nullopt;
    return all;
}

}  // namespace bw::report
