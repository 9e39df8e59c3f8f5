// The snapshot directory on Linux (and other POSIX systems): one descriptor for the folder, and
// every file opened, made, renamed and removed relative to it.
#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/fd.h"
#include "platform/linux/save_guard_linux.h"
#include "platform/snapshot_folder.h"

namespace bw::platform::snapshot_folder {
namespace {

#ifdef O_PATH
// The folder is only ever a base for names: a folder the user may search but not list still works.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

std::string Reason(int error) { return std::strerror(error); }

// What a name that is no regular file holds, for the message.
std::string NotAFile(mode_t mode) {
    if (S_ISLNK(mode)) return "is a symbolic link; a snapshot's files are never links";
    if (S_ISDIR(mode)) return "is a directory, not a file";
    if (S_ISFIFO(mode)) return "is a fifo, not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string TooLarge(std::uint64_t size, std::size_t cap) {
    return "is " + std::to_string(size) + " bytes long, more than the " + std::to_string(cap) + " it may hold";
}

FileRead Failed(std::string reason) { return {FileRead::Status::Failed, {}, std::move(reason)}; }
FileRead Refused(std::string reason) { return {FileRead::Status::Refused, {}, std::move(reason)}; }

// The whole regular file behind an open descriptor, at most `cap` bytes.
FileRead ReadOpened(int fd, std::size_t cap) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Failed(Reason(errno));
    if (!S_ISREG(info.st_mode)) return Refused(NotAFile(info.st_mode));
    if (static_cast<std::uint64_t>(info.st_size) > cap) return Refused(TooLarge(static_cast<std::uint64_t>(info.st_size), cap));
    // Read without blocking: a file of /proc or /sys that waits for data never holds the read.
    FileRead r{FileRead::Status::Read, {}, {}};
    r.bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return r;
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failed(Reason(errno));
        }
        if (r.bytes.size() + static_cast<std::size_t>(n) > cap)  // grown while being read
            return Refused(TooLarge(r.bytes.size() + static_cast<std::size_t>(n), cap));
        r.bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::optional<Directory> Directory::Open(const std::string& path, std::string& reason, bool& missing) {
    missing = false;
    const int fd = ::open(path.c_str(), kFolderFlags);
    if (fd < 0) {
        missing = errno == ENOENT || errno == ENOTDIR;
        reason = Reason(errno);
        return std::nullopt;
    }
    return Directory(path, fd);
}

Directory::Directory(Directory&& other) noexcept : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)) {}

Directory& Directory::operator=(Directory&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0) ::close(static_cast<int>(handle_));
        path_ = std::move(other.path_);
        handle_ = std::exchange(other.handle_, -1);
    }
    return *this;
}

Directory::~Directory() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::string Directory::PathOf(std::string_view name) const {
    if (path_.empty() || path_.back() == '/') return path_ + std::string(name);
    return path_ + "/" + std::string(name);
}

std::optional<FolderId> Directory::Id() const {
    struct stat info {};
    if (::fstat(static_cast<int>(handle_), &info) != 0) return std::nullopt;
    return FolderId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), {}};
}

FileRead Directory::Read(std::string_view name, std::size_t cap) const {
    const int folder = static_cast<int>(handle_);
    const std::string file(name);
    // A snapshot's files are never links (the save never makes one): the link itself is opened as a
    // place, never what it leads to, so a link to a device, to /proc or to another user's file is
    // refused before anything is opened for reading. Only a regular file is then opened, by the
    // descriptor itself, so no name is looked up twice.
    const posix::UniqueFd place =
        posix::OwnFd(::openat(folder, file.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!place) {
        if (errno == ENOENT) return {FileRead::Status::Missing, {}, {}};
        return Failed(Reason(errno));
    }
    struct stat info {};
    if (::fstat(place.get(), &info) != 0) return Failed(Reason(errno));
    if (!S_ISREG(info.st_mode)) return Refused(NotAFile(info.st_mode));
    if (static_cast<std::uint64_t>(info.st_size) > cap) return Refused(TooLarge(static_cast<std::uint64_t>(info.st_size), cap));
    const std::string reopen = "/proc/self/fd/" + std::to_string(place.get());
    constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    posix::UniqueFd fd = posix::OwnFd(::open(reopen.c_str(), kReadFlags));
    if (!fd && errno == ENOENT) {
        // No /proc: the name itself, never through a link, and only when it is still the file checked.
        fd = posix::OwnFd(::openat(folder, file.c_str(), kReadFlags | O_NOFOLLOW));
        struct stat opened {};
        if (fd && (::fstat(fd.get(), &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino))
            return Failed("changed while it was being opened");
    }
    if (!fd) return Failed(Reason(errno));
    return ReadOpened(fd.get(), cap);
}

Entry Directory::Look(std::string_view name, std::string& reason) const {
    struct stat info {};
    if (::fstatat(static_cast<int>(handle_), std::string(name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) reason = Reason(errno);
        return Entry::Missing;
    }
    return S_ISDIR(info.st_mode) ? Entry::Directory : Entry::File;
}

std::optional<std::string> Directory::WriteNew(std::string_view stem, std::string_view bytes,
                                               std::string& reason) const {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = FreshName(stem, "tmp");
        const int error = WriteNewFile(static_cast<int>(handle_), name, bytes, reason);
        if (error == 0) return name;
        if (error != EEXIST) return std::nullopt;
    }
    reason = "no fresh temporary name was free";
    return std::nullopt;
}

bool Directory::Flush(std::string& reason) const { return FlushFolder(static_cast<int>(handle_), reason); }

bool Directory::RenameNoReplace(std::string_view from, std::string_view to, std::string& reason) const {
    const int folder = static_cast<int>(handle_);
    const std::string source(from), target(to);
#ifdef RENAME_NOREPLACE
    if (::renameat2(folder, source.c_str(), folder, target.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) {
        reason = Reason(errno);
        return false;
    }
#endif
    // The file system cannot refuse to replace in a rename: a new link fails at once when anything
    // stands at the name (a look first, then a rename, would lose a file made in between).
    if (::linkat(folder, source.c_str(), folder, target.c_str(), 0) != 0) {
        reason = Reason(errno);
        return false;
    }
    if (::unlinkat(folder, source.c_str(), 0) == 0) return true;
    reason = Reason(errno);
    ::unlinkat(folder, target.c_str(), 0);
    return false;
}

bool Directory::Remove(std::string_view name, std::string& reason) const {
    if (::unlinkat(static_cast<int>(handle_), std::string(name).c_str(), 0) == 0 || errno == ENOENT) return true;
    reason = Reason(errno);
    return false;
}

std::string FreshName(std::string_view stem, std::string_view suffix) {
    static unsigned counter = 0;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char unique[48];
    std::snprintf(unique, sizeof unique, "%lx%lx%x", static_cast<unsigned long>(::getpid()),
                  static_cast<unsigned long>(now.tv_nsec), ++counter);
    return "." + std::string(stem) + "." + unique + "." + std::string(suffix);
}

}  // namespace bw::platform::snapshot_folder
#endif
