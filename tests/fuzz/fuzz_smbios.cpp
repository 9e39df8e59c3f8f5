// The SMBIOS reader from arbitrary bytes: as a raw-SMBIOS block, as a bare table, and as a
// snapshot's smbios.bin; every accessor of every record, every string number, and the per-type
// index against a plain scan of the entry table.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>

#include "../unit/smbios/touch_records.h"
#include "platform/smbios_raw_block.h"
#include "smbios/smbios_reader.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Exercise(std::span<const std::uint8_t> raw) {
    const bw::smbios::TSmbiosReader reader(raw);
    const auto touched = bw::smbios::testing::TouchEverything(reader);
    Check(touched.texts_inside_block);
    const auto& entries = reader.TableEntries();
    Check(static_cast<std::int32_t>(entries.size()) == bw::smbios::CountTableStructures(reader.SMBiosData()));
    // The index answers what a scan of the entry table answers (one pass from the end).
    std::array<std::int32_t, 256> count{}, next{};
    next.fill(-1);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        Check(reader.NextStructureOffset(e->type, e->offset) == next[e->type]);
        next[e->type] = e->offset;
        ++count[e->type];
    }
    for (unsigned type = 0; type < 256; ++type) {
        Check(reader.CountStructures(static_cast<std::uint8_t>(type)) == count[type]);
        Check(reader.NextStructureOffset(static_cast<std::uint8_t>(type), -1) == next[type]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Exercise(bytes);
    const auto as_table = bw::platform::MakeRawBlock(2, 7, 0, bytes);
    Exercise(as_table);
    if (!bw::platform::StartsWithEntryPointAnchor(bytes)) return 0;  // the raw layout was read above
    try {
        const auto block = bw::platform::RawBlockFromSmbiosBin(bytes);
        Exercise(block);
    } catch (const std::runtime_error&) {
        // A malformed file is refused with its reason; nothing to read.
    }
    return 0;
}
