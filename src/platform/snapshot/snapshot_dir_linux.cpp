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
#include "platform/snapshot/snapshot_dir.h"

namespace bw::snapshot::dir {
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
    // Opened without blocking so a fifo swapped in could not hang the open; a regular file reads
    // the same either way, but blocking reads are the plain form.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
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

bool WriteFully(int fd, std::string_view bytes, std::string& reason) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = Reason(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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
#ifdef O_PATH
    // Opened as a place first, which never opens the device or fifo a link may lead to (opening
    // some devices acts on them), and checked on that descriptor; only a regular file is then
    // opened for reading, by the descriptor itself, so no name is looked up twice.
    const platform::posix::UniqueFd place = platform::posix::OwnFd(::openat(folder, file.c_str(), O_PATH | O_CLOEXEC));
    if (!place) {
        const int error = errno;
        if (error != ENOENT) return Failed(Reason(error));
        struct stat link {};
        if (::fstatat(folder, file.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0)
            return Failed("a symbolic link to nothing (" + Reason(error) + ")");
        if (errno == ENOENT) return {FileRead::Status::Missing, {}, {}};
        return Failed(Reason(errno));
    }
    struct stat info {};
    if (::fstat(place.get(), &info) != 0) return Failed(Reason(errno));
    if (!S_ISREG(info.st_mode)) return Refused(NotAFile(info.st_mode));
    if (static_cast<std::uint64_t>(info.st_size) > cap) return Refused(TooLarge(static_cast<std::uint64_t>(info.st_size), cap));
    const std::string reopen = "/proc/self/fd/" + std::to_string(place.get());
    platform::posix::UniqueFd fd = platform::posix::OwnFd(::open(reopen.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd && errno == ENOENT) {
        // No /proc: the name itself, never through a link, and only when it is still the file checked.
        fd = platform::posix::OwnFd(::openat(folder, file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (!fd && errno == ELOOP) return Failed("a symbolic link, which cannot be followed safely without /proc");
        struct stat opened {};
        if (fd && (::fstat(fd.get(), &opened) != 0 || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino))
            return Failed("changed while it was being opened");
    }
    if (!fd) return Failed(Reason(errno));
    return ReadOpened(fd.get(), cap);
#else
    // Without a way to open a place only, opened without blocking and checked before any read.
    const platform::posix::UniqueFd fd =
        platform::posix::OwnFd(::openat(folder, file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) {
        const int error = errno;
        struct stat link {};
        if (error == ENOENT && ::fstatat(folder, file.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0)
            return Failed("a symbolic link to nothing (" + Reason(error) + ")");
        if (error == ENOENT) return {FileRead::Status::Missing, {}, {}};
        return Failed(Reason(error));
    }
    return ReadOpened(fd.get(), cap);
#endif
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
        // O_EXCL with O_NOFOLLOW: a link or file planted at the name makes the open fail, never
        // redirects the write.
        platform::posix::UniqueFd fd = platform::posix::OwnFd(::openat(static_cast<int>(handle_), name.c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
        if (!fd) {
            if (errno == EEXIST) continue;
            reason = Reason(errno);
            return std::nullopt;
        }
        const bool written = WriteFully(fd.get(), bytes, reason);
        bool flushed = written;
        if (written && ::fsync(fd.get()) != 0) {
            reason = Reason(errno);
            flushed = false;
        }
        bool closed = ::close(fd.release()) == 0;
        if (flushed && !closed) reason = Reason(errno);
        if (flushed && closed) return name;
        ::unlinkat(static_cast<int>(handle_), name.c_str(), 0);
        return std::nullopt;
    }
    reason = "no fresh temporary name was free";
    return std::nullopt;
}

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

}  // namespace bw::snapshot::dir
#endif
