// The snapshot directory: machine.json, smbios.bin and cpuid.txt, each optional. Reads take regular
// files only, each up to its cap; a save replaces all three files or, failing, leaves the folder as
// it was (how, the platform's save decides).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/smbios_raw_block.h"
#include "platform/snapshot/cpuid_dump.h"
#include "platform/snapshot/replay.h"
#include "platform/snapshot_folder.h"
#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot {
namespace {

namespace dir = platform::snapshot_folder;

constexpr std::string_view kJsonFile = "machine.json";
constexpr std::string_view kSmbiosFile = "smbios.bin";
constexpr std::string_view kCpuidFile = "cpuid.txt";

// A recorded machine.json is a few KiB; a CPUID dump about 4 KiB a logical processor. The table
// file holds at most the largest table the live readers accept, behind its header or entry point.
constexpr std::size_t kJsonCap = std::size_t{1} << 20;
constexpr std::size_t kCpuidCap = std::size_t{8} << 20;
constexpr std::size_t kSmbiosCap = platform::kMaxTableSize + 4096;

struct FileCap {
    std::string_view name;
    std::size_t cap;
};
constexpr std::array kFiles{FileCap{kJsonFile, kJsonCap}, FileCap{kSmbiosFile, kSmbiosCap},
                            FileCap{kCpuidFile, kCpuidCap}};

std::size_t CapOf(std::string_view name) {
    for (const FileCap& f : kFiles)
        if (f.name == name) return f.cap;
    return 0;
}

// The whole file, or nothing when nothing stands at its name; any other failure names the file.
std::optional<std::string> ReadFile(const dir::Directory& folder, std::string_view name) {
    dir::FileRead r = folder.Read(name, CapOf(name));
    switch (r.status) {
        case dir::FileRead::Status::Read:
            return std::move(r.bytes);
        case dir::FileRead::Status::Missing:
            return std::nullopt;
        case dir::FileRead::Status::Refused:
            throw SnapshotError(folder.PathOf(name) + ": " + r.reason);
        case dir::FileRead::Status::Failed:
            break;
    }
    throw SnapshotError(folder.PathOf(name) + ": cannot be read: " + r.reason);
}

dir::Directory OpenSnapshot(const std::string& path) {
    std::string reason;
    bool missing = false;
    auto folder = dir::Directory::Open(path, reason, missing);
    if (folder) return std::move(*folder);
    if (missing) throw SnapshotError(path + ": not a snapshot directory (" + reason + ")");
    throw SnapshotError(path + ": cannot open the snapshot directory: " + reason);
}

std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

namespace {

// One reading of the three files of the folder as it is opened now, of the parts the run needs.
Machine ReadOnce(const dir::Directory& folder, const std::string& dir, const ReadStep& after_file,
                 SnapshotNeeds needs) {
    Machine machine;
    const auto json_text = ReadFile(folder, kJsonFile);
    if (after_file) after_file(kJsonFile);
    if (json_text) machine.json = ParseMachineJson(*json_text, folder.PathOf(kJsonFile));
    bool skipped_present = false;  // a part left unread whose file is there
    const auto present = [&](std::string_view name) {
        std::string reason;
        return folder.Look(name, reason) != dir::Entry::Missing;
    };
    if (!needs.table) {
        skipped_present = present(kSmbiosFile);
    } else if (auto bytes = ReadFile(folder, kSmbiosFile)) {
        machine.smbios_bin = std::vector<std::uint8_t>(bytes->begin(), bytes->end());
        bytes.reset();
        // Checked here, where the folder is known, so the message names the file as a user finds it.
        if (const auto layout = platform::LocateSmbiosBin(*machine.smbios_bin); !layout)
            throw SnapshotError(folder.PathOf(kSmbiosFile) + ": " + layout.Reason());
    }
    if (after_file) after_file(kSmbiosFile);
    if (!needs.processor) {
        skipped_present = skipped_present || present(kCpuidFile);
    } else if (auto text = ReadFile(folder, kCpuidFile)) {
        // Parsed once, as far as the replay reaches. A dump of which nothing can be read would
        // replay as a processor answering zeros everywhere.
        machine.cpuid = ParseCpuidDump(*text, ReachOf(machine.json));
        if (!HoldsRegisters(*machine.cpuid))
            throw SnapshotError(folder.PathOf(kCpuidFile) + ": no CPUID register line in a form this program reads");
        machine.cpuid_txt = std::move(*text);
    }
    if (after_file) after_file(kCpuidFile);
    // Each file is optional, but a directory with none of them is a wrong path, not an empty machine.
    if (!json_text && !machine.smbios_bin && !machine.cpuid_txt && !skipped_present)
        throw SnapshotError(dir + ": not a snapshot: it holds none of " + std::string(kJsonFile) + ", " +
                            std::string(kSmbiosFile) + " and " + std::string(kCpuidFile));
    return machine;
}

// Whether the path still leads to the folder that was read.
bool StillTheFolder(const dir::Directory& folder, const std::string& dir) {
    std::string reason;
    bool missing = false;
    const auto now = dir::Directory::Open(dir, reason, missing);
    const auto id = folder.Id();
    return !id || (now && now->Id() == id);
}

}  // namespace

Machine ReadSnapshot(const std::string& dir, const ReadStep& after_file, SnapshotNeeds needs) {
    // A save puts a whole new folder in the old one's place and then empties the old one: a read
    // that met the old folder may find some of its files gone. It is read again from the new folder
    // then; the folder a read ends with is the one that stood at the path all through it.
    for (int attempt = 0;; ++attempt) {
        const dir::Directory folder = OpenSnapshot(dir);
        try {
            Machine machine = ReadOnce(folder, dir, after_file, needs);
            if (attempt == 3 || StillTheFolder(folder, dir)) return machine;
        } catch (const SnapshotError&) {
            if (attempt == 3 || StillTheFolder(folder, dir)) throw;
        }
    }
}

std::string WriteSnapshot(const Machine& machine, const std::string& dir, const SaveOptions& options) {
    if (dir.empty()) throw SnapshotError("cannot create the snapshot directory: no name given");
    const std::string text = MachineJsonText(machine.json);
    // What is written must read back: a recorder handing up values the format cannot hold fails here,
    // before anything is written, not later when the snapshot is replayed.
    try {
        ParseMachineJson(text, std::string(kJsonFile));
    } catch (const SnapshotError& e) {
        throw SnapshotError(dir + ": " + e.what() + "; nothing was saved");
    }
    struct Part {
        std::string_view name;
        std::optional<std::string_view> bytes;
    };
    const std::array<Part, 3> parts{
        Part{kJsonFile, text},
        Part{kSmbiosFile, machine.smbios_bin ? std::optional(AsText(*machine.smbios_bin)) : std::nullopt},
        Part{kCpuidFile, machine.cpuid_txt ? std::optional<std::string_view>(*machine.cpuid_txt) : std::nullopt},
    };
    for (const Part& p : parts) {
        if (p.bytes && p.bytes->size() > CapOf(p.name))
            throw SnapshotError(dir + ": " + std::string(p.name) + " would be " + std::to_string(p.bytes->size()) +
                                " bytes long, more than the " + std::to_string(CapOf(p.name)) +
                                " a snapshot may hold; nothing was saved");
    }

    std::vector<dir::SaveFile> files;
    for (const Part& p : parts) files.push_back({p.name, p.bytes});
    return dir::SaveFolder(dir, files, options);
}

bool SameDirectory(const std::string& a, const std::string& b) {
    std::string reason;
    bool missing = false;
    const auto first = dir::Directory::Open(a, reason, missing);
    const auto second = first ? dir::Directory::Open(b, reason, missing) : std::nullopt;
    if (!second) return false;
    const auto id = first->Id();
    return id && id == second->Id();
}

}  // namespace bw::snapshot
