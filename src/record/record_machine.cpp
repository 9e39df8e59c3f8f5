// A whole recording made of the per-topic recorders.
#include "record/record.h"

namespace bw::record {

// The recorder fills the snapshot's records.
using namespace snapshot;

Machine RecordMachine(platform::Platform& live) {
    Machine machine;
    // A system whose own texts are UTF-8 (Linux) answers in its own terms: format version 2.
    if (live.system.TextsEncoding() == platform::TextEncoding::Utf8) {
        machine.json.version = 2;
        machine.json.answers.emplace();
    }
    RecordSystem(live, machine);
    RecordSmbios(live, machine);
    RecordCpu(live, machine);
    RecordDevices(live, machine);
    RecordOsAndDisks(live, machine);
    return machine;
}

}  // namespace bw::record
