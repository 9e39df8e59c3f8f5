// smbios.bin: the live table as the snapshot keeps it.
#include "record/record.h"

#include "platform/smbios_raw_block.h"

namespace bw::record {

// The recorder fills the snapshot's records.
using namespace snapshot;

void RecordSmbios(platform::Platform& live, Machine& out) {
    // Kept in the layout dmidecode's own dumps have, so that other tools open the saved table too.
    if (const auto raw = live.smbios.RawTable()) out.smbios_bin = platform::SmbiosBinFromRawBlock(*raw);
}

}  // namespace bw::record
