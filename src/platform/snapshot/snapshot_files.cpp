// The snapshot directory: machine.json, smbios.bin and cpuid.txt, each optional.
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot {
namespace {

namespace fs = std::filesystem;

constexpr const char* kJsonFile = "machine.json";
constexpr const char* kSmbiosFile = "smbios.bin";
constexpr const char* kCpuidFile = "cpuid.txt";

// The whole file, or nothing when it does not exist; any other failure is an error naming the file.
std::optional<std::string> ReadWholeFile(const fs::path& file) {
    std::error_code ec;
    const auto status = fs::status(file, ec);
    if (fs::status_known(status) && !fs::exists(status)) return std::nullopt;
    if (ec) throw SnapshotError(file.string() + ": cannot be read: " + ec.message());
    if (fs::is_directory(status)) throw SnapshotError(file.string() + ": is a directory, not a file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SnapshotError(file.string() + ": cannot be opened for reading");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw SnapshotError(file.string() + ": read failed");
    return bytes;
}

void WriteWholeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw SnapshotError(file.string() + ": cannot be opened for writing");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw SnapshotError(file.string() + ": write failed");
}

void RemoveStale(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    if (ec) throw SnapshotError(file.string() + ": cannot remove the old file: " + ec.message());
}

}  // namespace

Machine ReadSnapshot(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw SnapshotError(dir.string() + ": not a snapshot directory");
    Machine machine;
    const fs::path json_file = dir / kJsonFile;
    if (auto text = ReadWholeFile(json_file)) machine.json = ParseMachineJson(*text, json_file.string());
    if (auto bytes = ReadWholeFile(dir / kSmbiosFile)) machine.smbios_bin = std::vector<std::uint8_t>(bytes->begin(), bytes->end());
    if (auto text = ReadWholeFile(dir / kCpuidFile)) machine.cpuid_txt = std::move(*text);
    return machine;
}

void WriteSnapshot(const Machine& machine, const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        throw SnapshotError(dir.string() + ": cannot create the snapshot directory" +
                            (ec ? ": " + ec.message() : std::string()));
    }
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
