// What a save on Linux checks by descriptor before it trusts, changes or removes a folder or file,
// and its one way of writing a new file. A folder that another user can write may have anything
// renamed into it at any moment, so a name is trusted only for what the descriptor opened from it
// shows.
#pragma once
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/snapshot_folder.h"

namespace bw::platform::snapshot_folder {

// A folder held as a place to name things in: never a link, and no need for the right to list it.
inline constexpr int kPlace = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A folder opened to list, flush or change it.
inline constexpr int kOpened = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Who the saved folders and files belong to besides the saving user: under sudo, the user who ran it.
struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
};
// Root run through sudo (SUDO_UID and SUDO_GID set to numbers, not root's): that user.
std::optional<Owner> InvokingUser();

// Whether a user other than the saver and root can add, rename or remove entries in the folder, and
// the sticky bit does not keep them off the entries they do not own.
bool OpenToOthers(const struct stat& folder);
// Whether a link met on the save path was made by the saver or root where no one else could have
// put it (or in a sticky folder, as the kernel's protected links allow).
bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link);

// The names in a folder, or nullopt when it cannot be listed.
std::optional<std::vector<std::string>> Names(int place);

// A folder just made and opened by its name is still the one made: the saver's, a directory, no
// access for anyone else, empty. The reason when not.
bool IsJustMade(int folder, std::string& reason);
// Whether an entry is one this program leaves: the saver's (or the invoking user's), of the kind
// (S_IFDIR, S_IFREG) and the mode it gives such an entry.
bool IsOwnLeftover(const struct stat& entry, mode_t kind, mode_t mode);

// The calls of a save that flush, exchange or remove what is on disk, each shown first to the
// options' seam with what it acts on. Each answers 0 or the error number.
class SaveCalls {
public:
    SaveCalls() = default;
    explicit SaveCalls(const SaveOptions& options) : seam_(&options.system_call) {}
    int Fsync(int fd, std::string_view what) const;
    int Unlink(int folder, const std::string& name, int flags, std::string_view what) const;
    int Exchange(int folder, const std::string& from, const std::string& to, std::string_view what) const;

private:
    // 0 when the seam lets the call run (or there is none), else the error number it answered.
    int Seam(std::string_view call, std::string_view what) const;
    const std::function<int(std::string_view, std::string_view)>* seam_ = nullptr;
};

// Gives an open folder or file to the invoking user, when there is one.
bool HandOver(int fd, std::string& reason);
// Flushes a folder's entries to the disk. A folder the saver may not open for it (searchable, not
// readable) is left to the system.
bool FlushFolder(int place, std::string& reason, const SaveCalls& calls = {}, std::string_view what = {});

// A new file `name` in `folder` holding `bytes`: never through a link or over anything, owner-only,
// handed over, flushed. On failure it is gone again and the result is the system's error number.
int WriteNewFile(int folder, const std::string& name, std::string_view bytes, std::string& reason,
                 const SaveCalls& calls = {}, std::string_view what = {});

// An exclusive lock on a folder, held while it lives: two saves never work on one folder at once.
class FolderLock {
public:
    enum class State { Held, Busy, Unavailable };
    explicit FolderLock(int place);
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

// A write past the file-size limit fails with its reason instead of ending the program, while it lives.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored();
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
    ~FileSizeSignalIgnored();

private:
    struct sigaction saved_ {};
};

}  // namespace bw::platform::snapshot_folder
#endif
