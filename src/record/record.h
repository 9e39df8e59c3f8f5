// The recorder: a snapshot made from a live platform, by asking it everything each part of the
// snapshot holds. It is a client of the platform and of the processor measurement, not a backend.
#pragma once
#include "platform/platform.h"
#include "platform/snapshot/machine.h"

namespace bw::record {

// What a recording is: the snapshot's machine.
using snapshot::Machine;

// Asks the live platform everything a snapshot holds.
Machine RecordMachine(platform::Platform& live);

// Recording: each topic asks the live platform everything its part of the snapshot holds.
void RecordSystem(platform::Platform& live, Machine& out);
void RecordSmbios(platform::Platform& live, Machine& out);
void RecordCpu(platform::Platform& live, Machine& out);
void RecordDevices(platform::Platform& live, Machine& out);  // memory, display, registry, ROM
void RecordOsAndDisks(platform::Platform& live, Machine& out);

}  // namespace bw::record
