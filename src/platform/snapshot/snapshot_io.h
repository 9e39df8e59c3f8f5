// Reading and writing a snapshot directory: machine.json (validated as a whole), smbios.bin, cpuid.txt.
#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/snapshot_folder.h"
#include "platform/snapshot/machine.h"

namespace bw::snapshot {

// A snapshot file that is present but unreadable or malformed. The message names the file, the
// field (as a JSON path) and the reason, e.g. "dir/machine.json: os.major: expected an integer ...".
// The one error of the snapshot folder's reads and saves too.
using SnapshotError = platform::snapshot_folder::SnapshotError;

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
using SaveOptions = platform::snapshot_folder::SaveOptions;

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
