// The snapshot directory as the operating system sees it, implemented by the host backends (linux/,
// windows/): the snapshot files are read and saved through it. The folder is opened once and every file
// is named relative to it, so a folder renamed or swapped for a link while the tool works cannot send
// its reads or writes elsewhere. Files are read only when they are regular files, up to a size cap;
// files are written only as new files of fresh names (never through a link), owner-only, then moved
// into place.
// Every failure comes back as the system's reason ("Permission denied"), never as an exception.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace bw::platform::snapshot_folder {

// A snapshot file or folder that cannot be read or saved. The message names the file and the reason.
class SnapshotError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// What stands at a name in the folder, a link taken as it stands.
enum class Entry { Missing, File, Directory };

struct FileRead {
    // Refused: something stands at the name that is not to be read (a fifo, a device, a folder,
    // a file over its cap). Failed: the system could not look or read.
    enum class Status { Read, Missing, Refused, Failed };
    Status status = Status::Missing;
    std::string bytes;   // Read: the whole file
    std::string reason;  // why not: "is a fifo, not a regular file", "Too many levels of symbolic links"
};

// Two names of one folder give equal identities.
struct FolderId {
    std::uint64_t volume = 0, file = 0;
    std::string full_path;  // where the system gives no file number: the canonical path
    friend bool operator==(const FolderId&, const FolderId&) = default;
};

class Directory {
public:
    // An existing folder; nullopt with the reason when it cannot be opened. `missing` tells that
    // nothing (or no folder) stands at the path.
    static std::optional<Directory> Open(const std::string& path, std::string& reason, bool& missing);
#ifdef _WIN32
    // The folder, made first with its missing parents.
    static std::optional<Directory> Create(const std::string& path, std::string& reason);
#endif
    // The folder behind a handle the caller opened (and hands over), shown as `path` in messages.
    static Directory Adopt(std::string path, std::intptr_t handle) { return Directory(std::move(path), handle); }

    Directory(Directory&& other) noexcept;
    Directory& operator=(Directory&& other) noexcept;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    ~Directory();

    // The name as messages show it: the folder's path joined with the name.
    std::string PathOf(std::string_view name) const;
    const std::string& Path() const { return path_; }
    std::optional<FolderId> Id() const;

    // The whole file when it is a regular file of at most `cap` bytes (links followed). Missing only
    // when nothing at all stands at the name; a dangling link or an unreadable folder is a failure.
    FileRead Read(std::string_view name, std::size_t cap) const;
    Entry Look(std::string_view name, std::string& reason) const;
    // A new file holding `bytes`, under a fresh name that starts with `stem`; nullopt with the reason
    // when it cannot be made or written in full (flushed to the disk before it counts as written).
    std::optional<std::string> WriteNew(std::string_view stem, std::string_view bytes, std::string& reason) const;
    // Renames within the folder; fails rather than replace anything that stands at `to`.
    bool RenameNoReplace(std::string_view from, std::string_view to, std::string& reason) const;
    // Flushes the folder's entries (the renames of a save) to the disk.
    bool Flush(std::string& reason) const;
    // Removes a file; a missing one counts as removed.
    bool Remove(std::string_view name, std::string& reason) const;

private:
    Directory(std::string path, std::intptr_t handle) : path_(std::move(path)), handle_(handle) {}
    std::string path_;
    std::intptr_t handle_;  // the open folder (a file descriptor, or a Windows handle that pins it)
};

// A fresh file name in the folder's hidden form: ".stem.<unique>.<suffix>".
std::string FreshName(std::string_view stem, std::string_view suffix);
// Whether `name` is one that FreshName gives for this stem and suffix: what a save cut short leaves.
bool IsFreshName(std::string_view name, std::string_view stem, std::string_view suffix);

// One file of a save: its name in the folder and its bytes; without bytes the save removes it.
struct SaveFile {
    std::string_view name;
    std::optional<std::string_view> bytes;
};

// A save of the files into the folder at `path`, made when missing: all of them replaced, or, when
// it fails, the folder as it was (SnapshotError names what failed). Gives a note for the user when
// the save could only be made in a weaker form (empty otherwise).
std::string SaveFolder(const std::string& path, std::span<const SaveFile> files, const SaveOptions& options);

// The save file by file within one open folder: each new file written under a fresh name, then
// each old one moved aside and each new one moved into its place, undone when a step fails. A save
// cut short between the moves leaves the folder part old, part new (with the hidden names beside).
void SaveInPlace(const Directory& folder, std::span<const SaveFile> files, const SaveOptions& options);
// Throws when the folder the save has opened or made (`target`, shown as `path`) is the one the
// options name as being read.
void RefuseTheFolderBeingRead(const std::optional<FolderId>& target, const std::string& path,
                              const SaveOptions& options);

}  // namespace bw::platform::snapshot_folder
