// A whole recording made of the per-topic recorders.
#include "record/record.h"

namespace bw::record {

// The recorder fills the snapshot's records.
using namespace snapshot;

Machine RecordMachine(platform::Platform& live) {
    Machine machine;
    RecordSystem(live, machine);
    RecordSmbios(live, machine);
    RecordCpu(live, machine);
    RecordDevices(live, machine);
    RecordOsAndDisks(live, machine);
    return machine;
}

}  // namespace bw::record
