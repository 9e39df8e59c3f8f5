// smbios.bin: the live table as the snapshot keeps it.
#include "record/record.h"

namespace bw::record {

// The recorder fills the snapshot's records.
using namespace snapshot;

void RecordSmbios(platform::Platform& live, Machine& out) {
    // The source already answers in the raw-SMBIOS layout, which is what the file keeps.
    out.smbios_bin = live.smbios.RawTable();
}

}  // namespace bw::record
