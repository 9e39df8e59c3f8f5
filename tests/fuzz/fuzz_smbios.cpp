// The SMBIOS reader alone, from arbitrary bytes taken as a raw-SMBIOS block (a firmware dump with
// its entry point is framed first, as the snapshot reader frames it): the walk, every accessor of
// every record, every string of every structure, and the per-type index against a plain scan of
// the entry table. Nothing is composed, so each input costs little more than the walk itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

#include "../unit/smbios/touch_records.h"
#include "platform/smbios_raw_block.h"
#include "smbios/smbios_reader.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void Exercise(std::span<const std::uint8_t> raw) {
    const bw::smbios::TSmbiosReader reader(raw);
    const auto touched = bw::testing::TouchEverything(reader);
    Check(touched.texts_inside_block);
    Check(touched.strings_consistent);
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
    if (!bw::platform::StartsWithEntryPointAnchor(bytes)) {
        Exercise(bytes);
        return 0;
    }
    // A malformed dump is refused with its reason (fuzz_raw_block checks those); nothing to read.
    if (const auto block = bw::platform::RawBlockFromSmbiosBin(bytes)) Exercise(*block);
    return 0;
}
