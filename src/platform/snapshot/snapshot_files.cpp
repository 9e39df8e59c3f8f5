// The snapshot directory: machine.json, smbios.bin and cpuid.txt, each optional.
// Plain C file access and the oldest directory calls, so the Windows programs load on old systems
// (the C++ filesystem library imports functions Windows 98 and 2000 lack).
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot {
namespace {

constexpr const char* kJsonFile = "machine.json";
constexpr const char* kSmbiosFile = "smbios.bin";
constexpr const char* kCpuidFile = "cpuid.txt";

enum class Kind { Missing, File, Directory };

#ifdef _WIN32
constexpr char kSeparator = '\\';
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

Kind KindOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Directory : Kind::File;
}
bool MakeDirectory(const std::string& path) {
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}
bool RemoveFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }
#else
constexpr char kSeparator = '/';
bool IsSeparator(char c) { return c == '/'; }

Kind KindOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Kind::Missing;
    return S_ISDIR(info.st_mode) ? Kind::Directory : Kind::File;
}
bool MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST; }
bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }
#endif

std::string Join(const std::string& dir, const char* name) {
    if (dir.empty() || IsSeparator(dir.back())) return dir + name;
    return dir + kSeparator + name;
}

// The directory and every missing parent.
bool MakeDirectories(const std::string& path) {
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i])) continue;
        const std::string prefix = path.substr(0, i);
        if (IsSeparator(prefix.back()) || (prefix.size() == 2 && prefix[1] == ':')) continue;  // root, drive
        if (KindOf(prefix) == Kind::Directory) continue;
        if (!MakeDirectory(prefix)) return false;
    }
    return KindOf(path) == Kind::Directory;
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string Reason() { return errno != 0 ? std::string(": ") + std::strerror(errno) : std::string(); }

// The whole file, or nothing when it does not exist; any other failure is an error naming the file.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    const Kind kind = KindOf(path);
    if (kind == Kind::Missing) return std::nullopt;
    if (kind == Kind::Directory) throw SnapshotError(path + ": is a directory, not a file");
    errno = 0;
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) throw SnapshotError(path + ": cannot be opened for reading" + Reason());
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, n);
    if (std::ferror(file.get())) throw SnapshotError(path + ": read failed" + Reason());
    return bytes;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
    errno = 0;
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) throw SnapshotError(path + ": cannot be opened for writing" + Reason());
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    if (!written || std::fclose(file.release()) != 0) throw SnapshotError(path + ": write failed" + Reason());
}

void RemoveStale(const std::string& path) {
    if (KindOf(path) == Kind::Missing) return;
    if (!RemoveFile(path)) throw SnapshotError(path + ": cannot remove the old file");
}

}  // namespace

Machine ReadSnapshot(const std::string& dir) {
    if (KindOf(dir) != Kind::Directory) throw SnapshotError(dir + ": not a snapshot directory");
    Machine machine;
    const std::string json_file = Join(dir, kJsonFile);
    if (auto text = ReadWholeFile(json_file)) machine.json = ParseMachineJson(*text, json_file);
    if (auto bytes = ReadWholeFile(Join(dir, kSmbiosFile)))
        machine.smbios_bin = std::vector<std::uint8_t>(bytes->begin(), bytes->end());
    if (auto text = ReadWholeFile(Join(dir, kCpuidFile))) machine.cpuid_txt = std::move(*text);
    return machine;
}

void WriteSnapshot(const Machine& machine, const std::string& dir) {
    if (dir.empty() || !MakeDirectories(dir)) throw SnapshotError(dir + ": cannot create the snapshot directory");
    const std::string json_file = Join(dir, kJsonFile);
    const std::string text = MachineJsonText(machine.json);
    // What is written must read back: a recorder handing up values the format cannot hold fails here,
    // not later when the snapshot is replayed.
    ParseMachineJson(text, json_file);
    WriteWholeFile(json_file, text);

    const std::string smbios_file = Join(dir, kSmbiosFile);
    if (machine.smbios_bin) {
        WriteWholeFile(smbios_file, std::string_view(reinterpret_cast<const char*>(machine.smbios_bin->data()),
                                                     machine.smbios_bin->size()));
    } else {
        RemoveStale(smbios_file);
    }
    const std::string cpuid_file = Join(dir, kCpuidFile);
    if (machine.cpuid_txt) {
        WriteWholeFile(cpuid_file, *machine.cpuid_txt);
    } else {
        RemoveStale(cpuid_file);
    }
}

}  // namespace bw::snapshot
