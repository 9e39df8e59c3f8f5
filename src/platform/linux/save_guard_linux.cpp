// The checks and the file writing shared by the Linux save's two ways.
#ifndef _WIN32
#include "platform/linux/save_guard_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/linux/fd.h"

namespace bw::platform::snapshot_folder {
namespace {

using posix::OwnFd;
using posix::UniqueFd;

// Accepts only text that is a decimal number from end to end: "1000" gives 1000, while "1000x",
// "-1", an empty string and a value too large for unsigned give nullopt.
std::optional<unsigned> Number(const char* text) {
    if (text == nullptr || *text == '\0') return std::nullopt;
    const std::string_view s = text;
    unsigned value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

bool IsSaver(uid_t uid) {
    if (uid == ::geteuid()) return true;
    const auto user = InvokingUser();
    return user && uid == user->uid;
}

}  // namespace

std::optional<Owner> InvokingUser() {
    if (::geteuid() != 0) return std::nullopt;
    const auto uid = Number(std::getenv("SUDO_UID"));
    const auto gid = Number(std::getenv("SUDO_GID"));
    // Root calling sudo itself leaves no other user to hand anything to; a group of 0 is still
    // accepted.
    if (!uid || !gid || *uid == 0) return std::nullopt;
    return Owner{static_cast<uid_t>(*uid), static_cast<gid_t>(*gid)};
}

// The user who ran root through sudo receives the snapshot anyway: their folders count as the saver's.
bool OpenToOthers(const struct stat& folder) {
    // Answered ahead of the owner and write bits: a folder of mode 01777 is not open, though
    // everyone may write in it.
    if (folder.st_mode & S_ISVTX) return false;
    const auto user = InvokingUser();
    if (!IsSaver(folder.st_uid) && folder.st_uid != 0) return true;  // its owner may change it at will
    if (folder.st_mode & S_IWOTH) return true;
    // Group write is tolerated only for the saver's, root's or the invoking user's group. With
    // mode 0775 and an invoking group of 1000, a folder of group 1000 passes and one of group 50,
    // if that is not the process's own, counts as open.
    const bool own_group = folder.st_gid == ::getegid() || folder.st_gid == 0 || (user && folder.st_gid == user->gid);
    return (folder.st_mode & S_IWGRP) && !own_group;
}

bool LinkMayBeFollowed(const struct stat& folder, const struct stat& link) {
    const uid_t me = ::geteuid();
    // Narrower than IsSaver: under sudo, a link owned by the invoking user is refused.
    if (link.st_uid != 0 && link.st_uid != me) return false;
    if (!(folder.st_mode & S_ISVTX)) return !OpenToOthers(folder);
    // In a sticky folder even root's link needs an owner match, which it has when root also owns
    // the folder.
    return link.st_uid == me || link.st_uid == folder.st_uid;
}

std::optional<std::vector<std::string>> Names(int place) {
    // Opened afresh because a kPlace descriptor cannot be read, and so that the caller's
    // descriptor stays open whatever happens here.
    const int fd = ::openat(place, ".", kOpened);
    if (fd < 0) return std::nullopt;
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(listing)) {
        const std::string_view name = e->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(listing);
    return names;
}

bool IsJustMade(int folder, std::string& reason) {
    struct stat info {};
    if (::fstat(folder, &info) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    const auto names = Names(folder);
    // The mask leaves out the owner's bits: 0700 gives 0 and passes, 0750 leaves 050 and fails.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 07077) != 0 || !names ||
        !names->empty()) {
        reason = "another folder stands at the name it was made under";
        return false;
    }
    return true;
}

bool IsOwnLeftover(const struct stat& entry, mode_t kind, mode_t mode) {
    // The mode must match exactly, special bits included. IsSaver also admits entries already
    // handed over to the invoking user.
    return (entry.st_mode & S_IFMT) == kind && IsSaver(entry.st_uid) && (entry.st_mode & 07777) == mode;
}

bool HandOver(int fd, std::string& reason) {
    const auto user = InvokingUser();
    // Having no invoking user counts as success, with the owner left as it is.
    if (!user || ::fchown(fd, user->uid, user->gid) == 0) return true;
    reason = std::strerror(errno);
    return false;
}

int SaveCalls::Seam(std::string_view call, std::string_view what) const {
    // The pointer leads into the SaveOptions given at construction, which must therefore outlive
    // this object; the function it leads to may itself be empty.
    return seam_ != nullptr && *seam_ ? (*seam_)(call, what) : 0;
}

int SaveCalls::Fsync(int fd, std::string_view what) const {
    // A nonzero answer from the seam is returned as the error, and the real call is not made.
    if (const int error = Seam("fsync", what)) return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

int SaveCalls::Unlink(int folder, const std::string& name, int flags, std::string_view what) const {
    if (const int error = Seam(flags == AT_REMOVEDIR ? "rmdir" : "unlink", what)) return error;
    return ::unlinkat(folder, name.c_str(), flags) == 0 ? 0 : errno;
}

int SaveCalls::Exchange(int folder, const std::string& from, const std::string& to, std::string_view what) const {
    if (const int error = Seam("exchange", what)) return error;
    // The two names swap in one step, so neither is missing at any moment; both must exist
    // beforehand.
    return ::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

bool FlushFolder(int place, std::string& reason, const SaveCalls& calls, std::string_view what) {
    // fsync does not work on an O_PATH descriptor, so the folder is reopened for reading.
    const UniqueFd fd = OwnFd(::openat(place, ".", kOpened));
    if (!fd) return errno == EACCES;
    const int error = calls.Fsync(fd.get(), what);
    if (error == 0) return true;
    reason = std::strerror(error);
    return false;
}

// Flushes the file itself but not its entry in the folder; that takes a FlushFolder on the folder.
int WriteNewFile(int folder, const std::string& name, std::string_view bytes, std::string& reason, const SaveCalls& calls,
                 std::string_view what) {
    // O_EXCL with O_NOFOLLOW: a link or file planted at the name makes the open fail, never
    // redirects the write.
    UniqueFd fd = OwnFd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
    // Nothing is unlinked here, since whatever stands at the name was not made by this call.
    if (!fd) {
        const int error = errno;
        reason = std::strerror(error);
        return error;
    }
    int error = 0;
    // A write may take only part: 4 of 10 bytes written leaves 6 for the next round. EINTR simply
    // tries again, and any other error ends the loop.
    while (!bytes.empty() && error == 0) {
        const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    if (error == 0 && ::fchmod(fd.get(), 0600) != 0) error = errno;  // the umask may have taken the owner's bits
    if (error == 0 && !HandOver(fd.get(), reason)) error = errno;
    // Comes after the mode and owner are set, so that those reach the disk along with the bytes.
    if (error == 0) error = calls.Fsync(fd.get(), what);
    // Released first so that the owner does not close it a second time. An error from close counts
    // only if nothing failed earlier.
    if (::close(fd.release()) != 0 && error == 0) error = errno;
    if (error == 0) return 0;
    reason = std::strerror(error);
    ::unlinkat(folder, name.c_str(), 0);
    return error;
}

// The lock belongs to this newly opened descriptor, so a second FolderLock on the same folder
// finds it Busy even within one process. A failed open, or any other flock error, leaves the state
// Unavailable.
FolderLock::FolderLock(int place) : fd_(::openat(place, ".", kOpened)) {
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) state_ = State::Held;
    else if (errno == EWOULDBLOCK) state_ = State::Busy;
}

FolderLock::~FolderLock() {
    // Closing the descriptor is what releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

// The signal's handling belongs to the whole process, so nested objects must end in reverse order
// to restore the right one. While ignored, an oversized write returns EFBIG, which WriteNewFile
// reports.
FileSizeSignalIgnored::FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &saved_);
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &saved_, nullptr); }

}  // namespace bw::platform::snapshot_folder
#endif
