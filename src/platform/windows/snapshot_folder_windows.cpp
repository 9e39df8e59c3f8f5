// The snapshot directory on Windows, with the ANSI file functions every Windows since 95 and NT 3.51
// has (the C++ file-system library would import functions Windows 98 and NT 4 lack). Where the
// system can open a folder (the NT family), the folder is held open without delete sharing for as
// long as it is used, so it cannot be renamed or replaced under the tool; files are made with
// CREATE_NEW, which never opens anything that already stands at the name.
#ifdef _WIN32
#include "platform/windows/win32.h"

#include <cstdio>

#include "base/ascii.h"
#include "platform/snapshot_folder.h"
#include "platform/windows/win_handles.h"

namespace bw::platform::snapshot_folder {
namespace {

// The longest path the ANSI functions take, its terminating NUL not counted.
constexpr std::size_t kMaxPath = MAX_PATH - 1;

std::string SystemError(DWORD code) {
    char text[256] = {};
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   text, sizeof text, nullptr);
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s.empty() ? "system error " + std::to_string(code) : s;
}

std::string TooLong(const std::string& path) {
    return "the path is too long (" + std::to_string(path.size()) + " characters, at most " +
           std::to_string(kMaxPath) + ")";
}

using platform::windows::OwnFileHandle;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

HANDLE AsHandle(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

FileRead Failed(std::string reason) { return {FileRead::Status::Failed, {}, std::move(reason)}; }
FileRead Refused(std::string reason) { return {FileRead::Status::Refused, {}, std::move(reason)}; }

std::string TooLarge(std::uint64_t size, std::size_t cap) {
    return "is " + std::to_string(size) + " bytes long, more than the " + std::to_string(cap) + " it may hold";
}

}  // namespace

std::optional<Directory> Directory::Open(const std::string& path, std::string& reason, bool& missing) {
    missing = false;
    if (path.size() > kMaxPath) {
        reason = TooLong(path);
        return std::nullopt;
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
        reason = SystemError(code);
        return std::nullopt;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        missing = true;
        reason = SystemError(ERROR_DIRECTORY);
        return std::nullopt;
    }
    // Windows 9x cannot open a folder; it then goes unpinned.
    const HANDLE pin = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return Directory(path, reinterpret_cast<std::intptr_t>(pin));
}

std::optional<Directory> Directory::Create(const std::string& path, std::string& reason) {
    if (path.size() > kMaxPath) {
        reason = TooLong(path);
        return std::nullopt;
    }
    for (std::size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && !IsSeparator(path[i])) continue;
        const std::string prefix = path.substr(0, i);
        if (IsSeparator(prefix.back()) || (prefix.size() == 2 && prefix[1] == ':')) continue;  // root, drive
        const DWORD attributes = GetFileAttributesA(prefix.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        if (CreateDirectoryA(prefix.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) continue;
        reason = SystemError(GetLastError());
        return std::nullopt;
    }
    bool missing = false;
    return Open(path, reason, missing);
}

Directory::Directory(Directory&& other) noexcept
    : path_(std::move(other.path_)),
      handle_(std::exchange(other.handle_, reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE))) {}

Directory& Directory::operator=(Directory&& other) noexcept {
    if (this != &other) {
        if (AsHandle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(AsHandle(handle_));
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE));
    }
    return *this;
}

Directory::~Directory() {
    if (AsHandle(handle_) != INVALID_HANDLE_VALUE) CloseHandle(AsHandle(handle_));
}

std::string Directory::PathOf(std::string_view name) const {
    if (path_.empty() || IsSeparator(path_.back())) return path_ + std::string(name);
    return path_ + "\\" + std::string(name);
}

std::optional<FolderId> Directory::Id() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (AsHandle(handle_) != INVALID_HANDLE_VALUE && GetFileInformationByHandle(AsHandle(handle_), &info))
        return FolderId{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, {}};
    // No file number: the full path, in one case (the file system ignores case).
    char full[MAX_PATH] = {};
    char* file_part = nullptr;
    const DWORD n = GetFullPathNameA(path_.c_str(), sizeof full, full, &file_part);
    if (n == 0 || n >= sizeof full) return std::nullopt;
    std::string canonical(full, n);
    while (canonical.size() > 3 && IsSeparator(canonical.back())) canonical.pop_back();
    for (char& c : canonical) {
        c = base::UpperAscii(c);
        if (c == '/') c = '\\';
    }
    return FolderId{0, 0, canonical};
}

FileRead Directory::Read(std::string_view name, std::size_t cap) const {
    const std::string path = PathOf(name);
    if (path.size() > kMaxPath) return Failed(TooLong(path));
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return {FileRead::Status::Missing, {}, {}};
        return Failed(SystemError(code));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Refused("is a directory, not a file");
    const auto h = OwnFileHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) return Failed(SystemError(GetLastError()));
    if (GetFileType(h.get()) != FILE_TYPE_DISK) return Refused("is not a regular file");
    DWORD high = 0;
    const DWORD low = GetFileSize(h.get(), &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return Failed(SystemError(GetLastError()));
    const std::uint64_t size = (static_cast<std::uint64_t>(high) << 32) | low;
    if (size > cap) return Refused(TooLarge(size, cap));
    FileRead r{FileRead::Status::Read, {}, {}};
    r.bytes.reserve(static_cast<std::size_t>(size));
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h.get(), chunk, sizeof chunk, &got, nullptr)) return Failed(SystemError(GetLastError()));
        if (got == 0) return r;
        if (r.bytes.size() + got > cap) return Refused(TooLarge(r.bytes.size() + got, cap));
        r.bytes.append(chunk, got);
    }
}

Entry Directory::Look(std::string_view name, std::string& reason) const {
    const std::string path = PathOf(name);
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND) reason = SystemError(code);
        return Entry::Missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Entry::Directory : Entry::File;
}

std::optional<std::string> Directory::WriteNew(std::string_view stem, std::string_view bytes,
                                               std::string& reason) const {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = FreshName(stem, "tmp");
        const std::string path = PathOf(name);
        if (path.size() > kMaxPath) {
            reason = TooLong(path);
            return std::nullopt;
        }
        auto h = OwnFileHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!h) {
            const DWORD code = GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            reason = SystemError(code);
            return std::nullopt;
        }
        bool ok = true;
        while (ok && !bytes.empty()) {
            const DWORD want = bytes.size() > 65536 ? 65536 : static_cast<DWORD>(bytes.size());
            DWORD put = 0;
            ok = WriteFile(h.get(), bytes.data(), want, &put, nullptr) && put > 0;
            if (ok) bytes.remove_prefix(put);
        }
        ok = ok && FlushFileBuffers(h.get());
        if (!ok) reason = SystemError(GetLastError());
        const bool closed = CloseHandle(h.release()) != 0;
        if (ok && !closed) reason = SystemError(GetLastError());
        if (ok && closed) return name;
        DeleteFileA(path.c_str());
        return std::nullopt;
    }
    reason = "no fresh temporary name was free";
    return std::nullopt;
}

bool Directory::RenameNoReplace(std::string_view from, std::string_view to, std::string& reason) const {
    const std::string target = PathOf(to);
    if (target.size() > kMaxPath) {
        reason = TooLong(target);
        return false;
    }
    // MoveFileA never replaces what stands at the target.
    if (MoveFileA(PathOf(from).c_str(), target.c_str())) return true;
    reason = SystemError(GetLastError());
    return false;
}

// A folder cannot be flushed through a handle on Windows (and not at all on the 9x family); the
// file system keeps its own entries safe.
bool Directory::Flush(std::string&) const { return true; }

bool Directory::Remove(std::string_view name, std::string& reason) const {
    if (DeleteFileA(PathOf(name).c_str())) return true;
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return true;
    reason = SystemError(code);
    return false;
}

// Windows keeps the save file by file: its file systems have no exchange of two folders.
std::string SaveFolder(const std::string& path, std::span<const SaveFile> files, const SaveOptions& options) {
    std::string reason;
    const auto folder = Directory::Create(path, reason);
    if (!folder) throw SnapshotError(path + ": cannot create the snapshot directory: " + reason);
    RefuseTheFolderBeingRead(folder->Id(), path, options);
    SaveInPlace(*folder, files, options);
    return {};
}

std::string FreshName(std::string_view stem, std::string_view suffix) {
    static unsigned counter = 0;
    char unique[48];
    std::snprintf(unique, sizeof unique, "%lx%lx%x", static_cast<unsigned long>(GetCurrentProcessId()),
                  static_cast<unsigned long>(GetTickCount()), ++counter);
    return "." + std::string(stem) + "." + unique + "." + std::string(suffix);
}

}  // namespace bw::platform::snapshot_folder
#endif
