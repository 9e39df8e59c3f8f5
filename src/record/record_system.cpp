// Recording of the host system's own answers: computer name, locale identifier, locale format.
#include "record/record.h"

namespace bw::record {

// The recorder fills the snapshot's records.
using namespace snapshot;

void RecordSystem(platform::Platform& live, Machine& out) {
    out.json.computer_name = live.system.ComputerName();
    out.json.user_lcid = live.system.UserDefaultLcid();
    out.json.locale = live.system.UserLocaleFormat();
}

}  // namespace bw::record
