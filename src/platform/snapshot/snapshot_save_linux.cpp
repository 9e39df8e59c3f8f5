// A save on Linux. The path is walked one folder at a time from the working folder (or the root),
// never through a symbolic link, and what is missing is made on the way, owner-only. The new files
// go into a fresh hidden folder beside the snapshot folder, flushed to the disk, and the two
// folders are then exchanged in one step: at every instant the snapshot folder holds the old
// snapshot or the new one, whole, whatever kills the save. The old folder, now at the fresh name,
// is removed afterwards; what a save cut short leaves beside it (".NAME.<unique>.new", with the new
// files or, after the exchange, the old ones) the next save removes.
#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/fd.h"
#include "platform/snapshot/snapshot_dir.h"

namespace bw::snapshot::dir {
namespace {

using platform::posix::OwnFd;
using platform::posix::UniqueFd;

// A folder held as a place to name things in: never a link, and no need for the right to list it.
constexpr int kPlace = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// A folder opened to list, flush or change it.
constexpr int kOpened = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string Reason(int error) { return std::strerror(error); }

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

std::optional<Identity> IdentityOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

// The names in a folder, or nullopt when it cannot be listed.
std::optional<std::vector<std::string>> Names(int place) {
    const int fd = ::openat(place, ".", kOpened);
    if (fd < 0) return std::nullopt;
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

bool IsSnapshotFile(std::string_view name, std::span<const SaveFile> files) {
    for (const SaveFile& f : files)
        if (f.name == name) return true;
    return false;
}

// What an earlier save file by file left inside the folder: a new file not yet in place, an old
// one moved aside.
bool IsLeftoverFile(std::string_view name, std::span<const SaveFile> files) {
    for (const SaveFile& f : files)
        if (IsFreshName(name, f.name, "tmp") || IsFreshName(name, f.name, "old")) return true;
    return false;
}

// Flushes a folder's entries to the disk; a folder that cannot be opened for it is left to the system.
bool Flush(int place) {
    const UniqueFd fd = OwnFd(::openat(place, ".", kOpened));
    return fd && ::fsync(fd.get()) == 0;
}

// Removes the folder `name` in `parent` when it holds nothing but snapshot files and what saves
// leave (never anything else, and never through a link), and is the one expected when `expected`
// is given. False when it stays.
bool RemoveSaveFolder(int parent, const std::string& name, std::span<const SaveFile> files,
                      std::optional<Identity> expected) {
    const UniqueFd folder = OwnFd(::openat(parent, name.c_str(), kPlace));
    if (!folder) return false;
    if (expected && IdentityOf(folder.get()) != expected) return false;
    const auto names = Names(folder.get());
    if (!names) return false;
    for (const std::string& entry : *names) {
        if (IsSnapshotFile(entry, files) || IsLeftoverFile(entry, files)) ::unlinkat(folder.get(), entry.c_str(), 0);
    }
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

// One folder of the walked path.
struct Level {
    UniqueFd place;
    std::string name;
};

// A folder the walk made, to be removed again when the save fails.
struct Made {
    UniqueFd parent;
    std::string name;
};

class Save {
public:
    Save(const std::string& path, std::span<const SaveFile> files, const SaveOptions& options)
        : path_(path), files_(files), options_(options) {}
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;
    ~Save() {
        if (done_) return;
        for (auto m = made_.rbegin(); m != made_.rend(); ++m) ::unlinkat(m->parent.get(), m->name.c_str(), AT_REMOVEDIR);
    }

    std::string Run() {
        Walk();
        const int target = Target();
        RefuseTheFolderBeingRead(FolderIdOf(target), path_, options_);
        const auto names = Names(target);
        if (names) RefuseFolders(target, *names);

        std::string why;
        if (levels_.empty()) why = "the path ends in the working folder, the root or ..";
        else if (!names) why = "the folder cannot be listed";
        else if (HoldsOtherFiles(*names)) why = "the folder holds other files besides the snapshot";
        else if (Exchange(why))
            return Finish(kept_.empty() ? std::string()
                                        : path_ + ": saved; the previous snapshot is kept at " + kept_ +
                                              ", as it holds other files now");
        if (names) RemoveLeftoverFiles(target, *names);
        SaveInPlace(Directory::Adopt(path_, static_cast<std::intptr_t>(::dup(target))), files_, options_);
        return Finish(path_ + ": saved file by file (" + why +
                      "), so a save cut short could leave the folder part old, part new");
    }

private:
    [[noreturn]] void Fail(const std::string& message) const { throw SnapshotError(message); }

    void Step(std::string_view name) const {
        if (options_.after_step) options_.after_step(name);
    }

    std::string Finish(std::string note) {
        done_ = true;
        return note;
    }

    static std::optional<FolderId> FolderIdOf(int fd) {
        const auto id = IdentityOf(fd);
        if (!id) return std::nullopt;
        return FolderId{static_cast<std::uint64_t>(id->device), static_cast<std::uint64_t>(id->inode), {}};
    }

    // The path as far as the component that ends at `end`, for messages.
    std::string Shown(std::size_t end) const { return path_.substr(0, end); }

    int Target() const { return levels_.empty() ? base_.get() : levels_.back().place.get(); }
    int ParentOfTarget() const { return levels_.size() < 2 ? base_.get() : levels_[levels_.size() - 2].place.get(); }

    void Walk() {
        const bool absolute = !path_.empty() && path_[0] == '/';
        base_ = OwnFd(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!base_) Fail(path_ + ": cannot create the snapshot directory: " + Reason(errno));
        for (std::size_t begin = 0; begin < path_.size();) {
            std::size_t end = path_.find('/', begin);
            if (end == std::string::npos) end = path_.size();
            const std::string name = path_.substr(begin, end - begin);
            begin = end + 1;
            if (name.empty() || name == ".") continue;
            if (name == "..") {
                // Every folder on the way was entered as itself, so its ".." is the one before it.
                if (!levels_.empty()) {
                    levels_.pop_back();
                    continue;
                }
                base_ = OwnFd(::openat(base_.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!base_) Fail(path_ + ": cannot create the snapshot directory: " + Reason(errno));
                continue;
            }
            Enter(name, end);
        }
    }

    // Opens the folder `name` in the last one reached, making it when missing; a link is refused.
    void Enter(const std::string& name, std::size_t end) {
        const int at = Target();
        UniqueFd place = OwnFd(::openat(at, name.c_str(), kPlace));
        if (!place && errno == ENOENT) {
            if (::mkdirat(at, name.c_str(), 0700) == 0) made_.push_back({OwnFd(::dup(at)), name});
            else if (errno != EEXIST) Fail(path_ + ": cannot create the snapshot directory: " + Reason(errno));
            place = OwnFd(::openat(at, name.c_str(), kPlace));
        }
        if (!place) {
            const int error = errno;
            struct stat info {};
            if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
                Fail(Shown(end) + ": is a symbolic link; a snapshot is saved only through real folders");
            Fail(path_ + ": cannot create the snapshot directory: " + Reason(error));
        }
        levels_.push_back({std::move(place), name});
    }

    // A name beside the snapshot folder, as messages show it.
    std::string Beside(const std::string& name) const {
        std::string parent = path_;
        while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
        const std::size_t slash = parent.rfind('/');
        return slash == std::string::npos ? name : parent.substr(0, slash + 1) + name;
    }

    std::string PathOf(std::string_view name) const {
        return path_.empty() || path_.back() == '/' ? path_ + std::string(name) : path_ + "/" + std::string(name);
    }

    void RefuseFolders(int target, const std::vector<std::string>& names) const {
        for (const SaveFile& f : files_) {
            struct stat info {};
            for (const std::string& entry : names) {
                if (entry == f.name && ::fstatat(target, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(info.st_mode))
                    Fail(PathOf(f.name) + ": a directory stands where the file goes (the snapshot directory is left as it was)");
            }
        }
    }

    bool HoldsOtherFiles(const std::vector<std::string>& names) const {
        for (const std::string& entry : names)
            if (!IsSnapshotFile(entry, files_) && !IsLeftoverFile(entry, files_)) return true;
        return false;
    }

    void RemoveLeftoverFiles(int target, const std::vector<std::string>& names) const {
        for (const std::string& entry : names)
            if (IsLeftoverFile(entry, files_)) ::unlinkat(target, entry.c_str(), 0);
    }

    // What earlier saves cut short left beside the snapshot folder.
    void RemoveLeftoverFolders(int parent, const std::string& name) const {
        const auto names = Names(parent);
        if (!names) return;
        for (const std::string& entry : *names)
            if (IsFreshName(entry, name, "new"))
                RemoveSaveFolder(parent, entry, files_, std::nullopt);
    }

    // The new files in a fresh folder beside the target, then the two exchanged. False with the
    // reason when the system cannot exchange them (nothing changed then).
    bool Exchange(std::string& why) {
        const int parent = ParentOfTarget();
        const std::string& name = levels_.back().name;
        struct stat old_folder {};
        if (::fstat(Target(), &old_folder) != 0) Fail(path_ + ": cannot be saved: " + Reason(errno));
        RemoveLeftoverFolders(parent, name);

        std::string fresh;
        for (int attempt = 0; fresh.empty(); ++attempt) {
            std::string candidate = FreshName(name, "new");
            if (::mkdirat(parent, candidate.c_str(), 0700) == 0) {
                fresh = std::move(candidate);
            } else if (errno != EEXIST || attempt == 100) {
                why = "no folder can be made beside it: " + Reason(errno);
                return false;
            }
        }
        struct Cleanup {
            int parent;
            const std::string& name;
            std::span<const SaveFile> files;
            bool armed = true;
            ~Cleanup() {
                if (armed) RemoveSaveFolder(parent, name, files, std::nullopt);
            }
        } cleanup{parent, fresh, files_};
        Step("folder made");

        const UniqueFd folder = OwnFd(::openat(parent, fresh.c_str(), kOpened));
        if (!folder) Fail(path_ + ": cannot open the folder made for the new files: " + Reason(errno));
        for (const SaveFile& f : files_) {
            if (!f.bytes) continue;
            std::string reason;
            if (!WriteFile(folder.get(), f.name, *f.bytes, reason))
                Fail(PathOf(f.name) + ": cannot be written: " + reason + " (the snapshot directory is left as it was)");
            Step("written " + std::string(f.name));
        }
        // The folder stands in for the old one: its mode, and for root its owner, are the old folder's.
        ::fchmod(folder.get(), old_folder.st_mode & 07777);
        if (::geteuid() == 0 && (old_folder.st_uid != 0 || old_folder.st_gid != 0))
            (void)::fchown(folder.get(), old_folder.st_uid, old_folder.st_gid);
        if (::fsync(folder.get()) != 0) Fail(path_ + ": cannot flush the new files: " + Reason(errno));
        Step("flushed");

        if (::renameat2(parent, fresh.c_str(), parent, name.c_str(), RENAME_EXCHANGE) != 0) {
            const int error = errno;
            // Nothing has changed; the cleanup removes the fresh folder.
            if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
                why = "the file system cannot exchange two folders in one step";
                return false;
            }
            if (error == EXDEV || error == EBUSY) {
                why = "the folder is a mount point";
                return false;
            }
            if (error == EPERM || error == EACCES) {  // e.g. another user's folder in a sticky one
                why = "the folder cannot be exchanged here: " + Reason(error);
                return false;
            }
            Fail(path_ + ": cannot put the new files in place: " + Reason(error) + " (the snapshot directory is left as it was)");
        }
        cleanup.armed = false;
        done_ = true;  // the folders the walk made now hold the snapshot
        Flush(parent);
        Step("exchanged");

        // The old folder now stands at the fresh name.
        if (!RemoveSaveFolder(parent, fresh, files_, Identity{old_folder.st_dev, old_folder.st_ino}))
            kept_ = Beside(fresh);
        Step("old folder removed");
        return true;
    }

    // A new file of the fresh folder, owner-only, flushed.
    static bool WriteFile(int folder, std::string_view name, std::string_view bytes, std::string& reason) {
        UniqueFd fd = OwnFd(::openat(folder, std::string(name).c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600));
        if (!fd) {
            reason = Reason(errno);
            return false;
        }
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                reason = Reason(errno);
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
            reason = Reason(errno);
            return false;
        }
        return true;
    }

    const std::string& path_;
    std::span<const SaveFile> files_;
    const SaveOptions& options_;
    UniqueFd base_;
    std::vector<Level> levels_;
    std::vector<Made> made_;
    bool done_ = false;
    std::string kept_;  // the old folder, where it could not be removed
};

}  // namespace

std::string SaveFolder(const std::string& path, std::span<const SaveFile> files, const SaveOptions& options) {
    if (path.empty()) throw SnapshotError("cannot create the snapshot directory: no name given");
    Save save(path, files, options);
    return save.Run();
}

}  // namespace bw::snapshot::dir
#endif
