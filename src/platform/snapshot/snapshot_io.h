// Reading and writing a snapshot directory: machine.json (validated as a whole), smbios.bin, cpuid.txt.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/snapshot/machine.h"

namespace bw::snapshot {

// A snapshot file that is present but unreadable or malformed. The message names the file, the
// field (as a JSON path) and the reason, e.g. "dir/machine.json: os.major: expected an integer ...".
class SnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// machine.json text -> validated model. file_label is the file name used in error messages.
MachineJson ParseMachineJson(std::string_view text, const std::string& file_label);
// Model -> machine.json text: pretty-printed, keys in a fixed order, ending with a line break.
std::string MachineJsonText(const MachineJson& json);

// Reads every file of a snapshot directory; a file of which nothing stands at its name is an absent
// part. Anything else that cannot be read (a dangling link, a folder the user may not search, a
// fifo, a file over its cap) is an error naming the file and the reason.
// A read that meets a save in between is read again, so it gives the old snapshot or the new one,
// whole. `after_file` is told each file read (a seam for tests that save meanwhile).
using ReadStep = std::function<void(std::string_view)>;
// What a run asks of the recorded machine. One that never asks for the firmware table (the
// processor listing alone) or for the processor (the structure listing alone) leaves smbios.bin or
// cpuid.txt unread: the machine then lacks that part, and the file only counts as present.
struct SnapshotNeeds {
    bool table = true;
    bool processor = true;
};
Machine ReadSnapshot(const std::string& dir, const ReadStep& after_file = {}, SnapshotNeeds needs = {});
struct SaveOptions {
    // The snapshot folder the machine was read from, if any: a save never replaces it, by whatever
    // path it is reached.
    std::string reading;
    // Told the name of each step of the save as it is done ("exchanged" ...): a seam for tests that
    // cut a save short there.
    std::function<void(std::string_view)> after_step;
    // Told each call of the save that flushes, exchanges or removes, before it is made, with what it
    // acts on ("fsync", "dir/.snap.1.new/machine.json"); an error number answered fails the call
    // with it, 0 lets it run. A seam for tests of what is on the disk when (Linux).
    std::function<int(std::string_view call, std::string_view what)> system_call;
};

// Writes the machine into dir (created with its parents when missing, owner-only; no link on the
// way is followed); parts the machine lacks are removed from dir. All or nothing: a save that fails
// leaves dir as it was, and a reader at any instant finds the old snapshot or the new one, whole
// (where the system can exchange two folders in one step). Gives a note for the user when the save
// could only be made file by file (empty otherwise).
std::string WriteSnapshot(const Machine& machine, const std::string& dir, const SaveOptions& options = {});
// Whether both paths lead to one existing folder (A, A/, ./A and a link to A all do).
bool SameDirectory(const std::string& a, const std::string& b);

// A platform answering from the recorded machine (which must outlive it), with an inert desktop.
std::unique_ptr<platform::PlatformHolder> MakeSnapshotPlatform(const Machine& machine);

}  // namespace bw::snapshot
