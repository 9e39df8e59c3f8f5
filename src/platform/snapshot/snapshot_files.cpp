// The snapshot directory: machine.json, smbios.bin and cpuid.txt, each optional.
#include "platform/snapshot/file_access.h"
#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJsonFile = "machine.json";
constexpr const char* kSmbiosFile = "smbios.bin";
constexpr const char* kCpuidFile = "cpuid.txt";

// The whole file, or nothing when it does not exist; any other failure is an error naming the file.
std::optional<std::string> ReadWholeFile(const fs::path& file) {
    std::string error;
    const files::Kind kind = files::KindOf(file, error);
    if (!error.empty()) throw SnapshotError(file.string() + ": cannot be read: " + error);
    if (kind == files::Kind::Missing) return std::nullopt;
    if (kind == files::Kind::Directory) throw SnapshotError(file.string() + ": is a directory, not a file");
    auto bytes = files::ReadAll(file, error);
    if (!bytes) throw SnapshotError(file.string() + ": " + error);
    return bytes;
}

void WriteWholeFile(const fs::path& file, std::string_view bytes) {
    std::string error;
    if (!files::WriteAll(file, bytes, error)) throw SnapshotError(file.string() + ": " + error);
}

void RemoveStale(const fs::path& file) {
    std::string error;
    if (!files::Remove(file, error)) throw SnapshotError(file.string() + ": cannot remove the old file: " + error);
}

}  // namespace

Machine ReadSnapshot(const fs::path& dir) {
    std::string error;
    if (files::KindOf(dir, error) != files::Kind::Directory)
        throw SnapshotError(dir.string() + ": not a snapshot directory" + (error.empty() ? "" : ": " + error));
    Machine machine;
    const fs::path json_file = dir / kJsonFile;
    if (auto text = ReadWholeFile(json_file)) machine.json = ParseMachineJson(*text, json_file.string());
    if (auto bytes = ReadWholeFile(dir / kSmbiosFile)) machine.smbios_bin = std::vector<std::uint8_t>(bytes->begin(), bytes->end());
    if (auto text = ReadWholeFile(dir / kCpuidFile)) machine.cpuid_txt = std::move(*text);
    return machine;
}

void WriteSnapshot(const Machine& machine, const fs::path& dir) {
    std::string error;
    if (!files::CreateDirectories(dir, error))
        throw SnapshotError(dir.string() + ": cannot create the snapshot directory: " + error);
    const fs::path json_file = dir / kJsonFile;
    const std::string text = MachineJsonText(machine.json);
    // What is written must read back: a recorder handing up values the format cannot hold fails here,
    // not later when the snapshot is replayed.
    ParseMachineJson(text, json_file.string());
    WriteWholeFile(json_file, text);

    const fs::path smbios_file = dir / kSmbiosFile;
    if (machine.smbios_bin) {
        WriteWholeFile(smbios_file, std::string_view(reinterpret_cast<const char*>(machine.smbios_bin->data()),
                                                     machine.smbios_bin->size()));
    } else {
        RemoveStale(smbios_file);
    }
    const fs::path cpuid_file = dir / kCpuidFile;
    if (machine.cpuid_txt) {
        WriteWholeFile(cpuid_file, *machine.cpuid_txt);
    } else {
        RemoveStale(cpuid_file);
    }
}

}  // namespace bw::snapshot
