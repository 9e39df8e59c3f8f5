// A save on Linux. The path is walked one folder at a time from the working folder (or the root),
// following only the links the saver or root could have made, and what is missing is made on the
// way, owner-only. The new files go into a fresh hidden folder beside the snapshot folder, flushed
// to the disk, and the two folders are then exchanged in one step: at every instant the snapshot
// folder holds the old snapshot or the new one, whole, whatever kills the save. The old folder, now
// at the fresh name, is removed afterwards; what a save cut short leaves (".NAME.<unique>.new"
// beside the folder, ".FILE.<unique>.tmp" and ".old" in it) the next save removes where no other
// user could have put it there.
// A save holds a lock on the snapshot folder all through, so two saves never work on one folder:
// the second fails, and a leftover still locked belongs to a save that is running.
#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/fd.h"
#include "platform/linux/save_guard_linux.h"
#include "platform/snapshot_folder.h"

namespace bw::platform::snapshot_folder {
namespace {

using posix::OwnFd;
using posix::UniqueFd;

// As the kernel counts links in one path.
constexpr int kMaxLinks = 40;

std::string Reason(int error) { return std::strerror(error); }

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

std::optional<struct stat> StatOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return info;
}

std::optional<Identity> IdentityOf(int fd) {
    const auto info = StatOf(fd);
    if (!info) return std::nullopt;
    return Identity{info->st_dev, info->st_ino};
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

// Whether every entry of the folder is one of the names given, a file this program leaves.
bool HoldsOnlyOwnFiles(int folder, const std::vector<std::string>& names, std::span<const SaveFile> files) {
    for (const std::string& entry : names) {
        struct stat info {};
        if (!IsSnapshotFile(entry, files) && !IsLeftoverFile(entry, files)) return false;
        if (::fstatat(folder, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !IsOwnLeftover(info, S_IFREG, 0600))
            return false;
    }
    return true;
}

// Empties the opened folder (shown as `shown`) of snapshot files and what saves leave, then removes
// `name` in `parent` (which fails unless it is empty by then). False when it stays.
bool EmptyAndRemove(int parent, const std::string& name, int folder, std::span<const SaveFile> files,
                    const SaveCalls& calls, const std::string& shown) {
    const auto names = Names(folder);
    if (!names) return false;
    for (const std::string& entry : *names)
        if (IsSnapshotFile(entry, files) || IsLeftoverFile(entry, files)) calls.Unlink(folder, entry, 0, shown + "/" + entry);
    return calls.Unlink(parent, name, AT_REMOVEDIR, shown) == 0;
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
    std::string parent_shown;  // as messages show it
};

class Save {
public:
    Save(const std::string& path, std::span<const SaveFile> files, const SaveOptions& options)
        : path_(path), files_(files), options_(options), calls_(options) {}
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
        const FolderLock lock(target);
        if (lock.state() == FolderLock::State::Busy)
            Fail(path_ + ": another save of this folder is running (the snapshot directory is left as it was)");
        locked_ = lock.state() == FolderLock::State::Held;
        const auto names = Names(target);
        if (names) RefuseFolders(target, *names);

        std::string why;
        if (levels_.empty()) why = "the path ends in the working folder, the root or ..";
        else if (!names) why = "the folder cannot be listed";
        else if (HoldsOtherFiles(*names)) why = "the folder holds other files besides the snapshot";
        else if (Exchange(why)) {
            if (!kept_.empty()) Note(path_ + ": saved; the previous snapshot is kept at " + kept_ + ", as it holds other files now");
            return Finish();
        }
        if (names) RemoveLeftoverFiles(target, *names);
        SaveInPlace(Directory::Adopt(path_, static_cast<std::intptr_t>(::dup(target))), files_, options_);
        Note(path_ + ": saved file by file (" + why + "), so a save cut short could leave the folder part old, part new");
        return Finish();
    }

private:
    [[noreturn]] void Fail(const std::string& message) const { throw SnapshotError(message); }

    void Step(std::string_view name) const {
        if (options_.after_step) options_.after_step(name);
    }

    void Note(const std::string& note) { note_ += (note_.empty() ? "" : "; ") + note; }

    // The folders the walk made stand once their parents' entries are on the disk.
    std::string Finish() {
        done_ = true;
        for (const Made& m : made_) {
            std::string reason;
            if (!FlushFolder(m.parent.get(), reason, calls_, m.parent_shown))
                Fail(path_ + ": saved, but the folders made for it cannot be flushed to the disk: " + reason);
        }
        return note_;
    }

    static std::optional<FolderId> FolderIdOf(int fd) {
        const auto id = IdentityOf(fd);
        if (!id) return std::nullopt;
        return FolderId{static_cast<std::uint64_t>(id->device), static_cast<std::uint64_t>(id->inode), {}};
    }

    int Target() const { return levels_.empty() ? base_.get() : levels_.back().place.get(); }
    int ParentOfTarget() const { return levels_.size() < 2 ? base_.get() : levels_[levels_.size() - 2].place.get(); }

    // The folders as walked, for messages.
    std::string Walked() const {
        std::string shown = root_;
        for (const Level& l : levels_) shown += (shown.empty() || shown.back() == '/' ? "" : "/") + l.name;
        return shown;
    }

    void OpenBase(bool absolute) {
        base_ = OwnFd(::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!base_) Fail(path_ + ": cannot create the snapshot directory: " + Reason(errno));
        levels_.clear();
        root_ = absolute ? "/" : "";
    }

    // The path's names one at a time; a link followed puts the names of what it holds first.
    void Walk() {
        std::vector<std::string> pending;  // the names still to walk, the next one last
        const auto push_path = [&pending](const std::string& path) {
            std::vector<std::string> names;
            for (std::size_t begin = 0; begin <= path.size();) {
                std::size_t end = path.find('/', begin);
                if (end == std::string::npos) end = path.size();
                if (end > begin) names.push_back(path.substr(begin, end - begin));
                begin = end + 1;
            }
            pending.insert(pending.end(), names.rbegin(), names.rend());
        };
        OpenBase(!path_.empty() && path_[0] == '/');
        push_path(path_);
        int links = 0;
        while (!pending.empty()) {
            const std::string name = std::move(pending.back());
            pending.pop_back();
            if (name == ".") continue;
            if (name == "..") {
                // Every folder on the way was entered as itself, so its ".." is the one before it.
                if (!levels_.empty()) {
                    levels_.pop_back();
                    continue;
                }
                base_ = OwnFd(::openat(base_.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!base_) Fail(path_ + ": cannot create the snapshot directory: " + Reason(errno));
                root_ += root_.empty() || root_.back() == '/' ? ".." : "/..";
                continue;
            }
            const auto link = Enter(name);
            if (!link) continue;
            if (++links > kMaxLinks) Fail(Walked() + "/" + name + ": " + Reason(ELOOP));
            if (!link->empty() && (*link)[0] == '/') OpenBase(true);
            push_path(*link);
        }
    }

    // Opens the folder `name` in the last one reached, making it when missing. A link that may be
    // followed gives what it holds, to be walked in its place; any other link is refused.
    std::optional<std::string> Enter(const std::string& name) {
        const int at = Target();
        const std::string shown = Walked() + (Walked().empty() || Walked().back() == '/' ? "" : "/") + name;
        UniqueFd place = OwnFd(::openat(at, name.c_str(), kPlace));
        if (!place && errno == ENOENT) {
            RefuseOpenToOthers(at, "make " + shown);
            if (::mkdirat(at, name.c_str(), 0700) == 0) {
                Step("made " + name);
                place = OwnFd(::openat(at, name.c_str(), kOpened));
                std::string reason;
                if (!place || !IsJustMade(place.get(), reason) || ::fchmod(place.get(), 0700) != 0 ||
                    !HandOver(place.get(), reason))
                    Fail(shown + ": cannot create the snapshot directory: " + (place ? reason : Reason(errno)));
                made_.push_back({OwnFd(::dup(at)), name, Walked().empty() ? "." : Walked()});
            } else if (errno != EEXIST) {
                Fail(path_ + ": cannot create the snapshot directory: " + Reason(errno));
            } else {
                place = OwnFd(::openat(at, name.c_str(), kPlace));
            }
        }
        if (!place) {
            const int error = errno;
            struct stat info {};
            if (::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
                const auto folder = StatOf(at);
                if (!folder || !LinkMayBeFollowed(*folder, info))
                    Fail(shown + ": is a symbolic link that another user could have made; a snapshot is saved only "
                                 "through real folders and the links of root and the saving user");
                std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
                const ssize_t n = ::readlinkat(at, name.c_str(), target.data(), target.size());
                if (n < 0 || static_cast<std::size_t>(n) >= target.size())
                    Fail(shown + ": cannot read the symbolic link: " + (n < 0 ? Reason(errno) : "it changed"));
                target.resize(static_cast<std::size_t>(n));
                return target;
            }
            Fail(path_ + ": cannot create the snapshot directory: " + Reason(error));
        }
        levels_.push_back({std::move(place), name});
        return std::nullopt;
    }

    // Root makes nothing where another user could rename a folder of root's over what it made.
    void RefuseOpenToOthers(int folder, const std::string& what) const {
        if (::geteuid() != 0) return;
        const auto info = StatOf(folder);
        if (info && OpenToOthers(*info))
            Fail(path_ + ": refused to " + what + ": as root, a save makes nothing in a folder that another user "
                         "can write and that is not sticky");
    }

    // A name beside the snapshot folder, as messages show it.
    std::string Beside(const std::string& name) const {
        std::string parent = path_;
        while (parent.size() > 1 && parent.back() == '/') parent.pop_back();
        const std::size_t slash = parent.rfind('/');
        return slash == std::string::npos ? name : parent.substr(0, slash + 1) + name;
    }
    // The folder the snapshot folder stands in, as messages show it.
    std::string Parent() const {
        std::string parent = Beside("");
        if (parent.size() > 1) parent.pop_back();
        return parent.empty() ? "." : parent;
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

    // Whether what stands in `folder` may be taken for this program's leftovers: only this save is
    // at work there, and no other user could have renamed anything into it.
    bool MayRemoveLeftoversIn(int folder) const {
        const auto info = StatOf(folder);
        return locked_ && info && !OpenToOthers(*info);
    }

    void RemoveLeftoverFiles(int target, const std::vector<std::string>& names) {
        const bool allowed = MayRemoveLeftoversIn(target);
        for (const std::string& entry : names) {
            if (!IsLeftoverFile(entry, files_)) continue;
            struct stat info {};
            if (allowed && ::fstatat(target, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && IsOwnLeftover(info, S_IFREG, 0600))
                calls_.Unlink(target, entry, 0, PathOf(entry));
            else
                Note(PathOf(entry) + ": left as it is: it may not be a leftover of this program's");
        }
    }

    // What earlier saves cut short left beside the snapshot folder: each a folder of the saver's,
    // with the mode a save gives it (owner-only as made, else the snapshot folder's), holding only
    // snapshot files, and locked by no running save.
    void RemoveLeftoverFolders(int parent, const std::string& name, mode_t folder_mode) {
        const auto names = Names(parent);
        if (!names) return;
        const bool allowed = MayRemoveLeftoversIn(parent);
        for (const std::string& entry : *names) {
            if (!IsFreshName(entry, name, "new")) continue;
            const UniqueFd folder = OwnFd(::openat(parent, entry.c_str(), kOpened));
            const auto info = folder ? StatOf(folder.get()) : std::nullopt;
            if (info && allowed && (IsOwnLeftover(*info, S_IFDIR, 0700) || IsOwnLeftover(*info, S_IFDIR, folder_mode))) {
                const FolderLock lock(folder.get());
                if (lock.state() == FolderLock::State::Busy) continue;  // a running save's
                const auto inside = Names(folder.get());
                if (lock.state() == FolderLock::State::Held && inside && HoldsOnlyOwnFiles(folder.get(), *inside, files_) &&
                    EmptyAndRemove(parent, entry, folder.get(), files_, calls_, Beside(entry)))
                    continue;
            }
            Note(Beside(entry) + ": left as it is: it may not be a leftover of this program's");
        }
    }

    // The owner the new folder gets: the invoking user under sudo; for root otherwise the old
    // folder's, as it stands in for that folder.
    std::optional<Owner> NewFolderOwner(const struct stat& old_folder) const {
        if (const auto user = InvokingUser()) return user;
        if (::geteuid() == 0 && (old_folder.st_uid != 0 || old_folder.st_gid != 0))
            return Owner{old_folder.st_uid, old_folder.st_gid};
        return std::nullopt;
    }

    // A fresh folder beside the target, checked to be the one made. Empty with the reason when
    // none can be made.
    UniqueFd MakeFresh(int parent, const std::string& name, std::string& fresh, std::string& why) {
        for (int attempt = 0;; ++attempt) {
            std::string candidate = FreshName(name, "new");
            if (::mkdirat(parent, candidate.c_str(), 0700) == 0) {
                fresh = std::move(candidate);
                Step("folder named");
                break;
            }
            if (errno != EEXIST || attempt == 100) {
                why = "no folder can be made beside it: " + Reason(errno);
                return {};
            }
        }
        UniqueFd folder = OwnFd(::openat(parent, fresh.c_str(), kOpened));
        std::string reason;
        if (!folder) reason = Reason(errno);
        // Another user may have renamed a folder over the fresh name before it was opened: that
        // one is neither written nor changed nor removed.
        if (!folder || !IsJustMade(folder.get(), reason) || ::fchmod(folder.get(), 0700) != 0) {
            if (folder && reason.empty()) reason = Reason(errno);
            fresh.clear();
            Fail(path_ + ": cannot open the folder made for the new files: " + reason + " (the snapshot directory is left as it was)");
        }
        return folder;
    }

    // The new files in a fresh folder beside the target, then the two exchanged. False with the
    // reason when the system cannot exchange them (nothing changed then).
    bool Exchange(std::string& why) {
        const int parent = ParentOfTarget();
        const std::string& name = levels_.back().name;
        const auto old_folder = StatOf(Target());
        if (!old_folder) Fail(path_ + ": cannot be saved: " + Reason(errno));
        RefuseOpenToOthers(parent, "save beside " + path_);
        RemoveLeftoverFolders(parent, name, old_folder->st_mode & 07777);

        std::string fresh;
        const UniqueFd folder = MakeFresh(parent, name, fresh, why);
        if (!folder) return false;
        const std::string shown = Beside(fresh);
        struct Cleanup {
            int parent;
            const std::string& name;
            int folder;
            std::span<const SaveFile> files;
            const SaveCalls& calls;
            const std::string& shown;
            bool armed = true;
            ~Cleanup() {
                if (armed) EmptyAndRemove(parent, name, folder, files, calls, shown);
            }
        } cleanup{parent, fresh, folder.get(), files_, calls_, shown};
        Step("folder made");

        for (const SaveFile& f : files_) {
            if (!f.bytes) continue;
            std::string reason;
            if (WriteNewFile(folder.get(), std::string(f.name), *f.bytes, reason, calls_, shown + "/" + std::string(f.name)) != 0)
                Fail(PathOf(f.name) + ": cannot be written: " + reason + " (the snapshot directory is left as it was)");
            Step("written " + std::string(f.name));
        }
        // The folder stands in for the old one: its mode, and its owner where another is due.
        const auto owner = NewFolderOwner(*old_folder);
        if (::fchmod(folder.get(), old_folder->st_mode & 07777) != 0 ||
            (owner && ::fchown(folder.get(), owner->uid, owner->gid) != 0))
            Fail(path_ + ": cannot give the new folder the old one's mode and owner: " + Reason(errno) +
                 " (the snapshot directory is left as it was)");
        if (const int error = calls_.Fsync(folder.get(), shown))
            Fail(path_ + ": cannot flush the new files: " + Reason(error) + " (the snapshot directory is left as it was)");
        Step("flushed");

        if (const int error = calls_.Exchange(parent, fresh, name, shown)) {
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
        std::string reason;
        if (!FlushFolder(parent, reason, calls_, Parent()))
            Fail(path_ + ": the new snapshot is in place but cannot be flushed to the disk: " + reason);
        Step("exchanged");

        // The old folder now stands at the fresh name; it is the one opened as the target.
        const UniqueFd old = OwnFd(::openat(parent, fresh.c_str(), kOpened));
        if (!old || IdentityOf(old.get()) != Identity{old_folder->st_dev, old_folder->st_ino} ||
            !EmptyAndRemove(parent, fresh, old.get(), files_, calls_, shown))
            kept_ = Beside(fresh);
        Step("old folder removed");
        return true;
    }

    const std::string& path_;
    std::span<const SaveFile> files_;
    const SaveOptions& options_;
    const SaveCalls calls_;
    UniqueFd base_;
    std::string root_;  // where the walk stands below its levels, for messages: "/", "" or ".."
    std::vector<Level> levels_;
    std::vector<Made> made_;
    bool done_ = false;
    bool locked_ = false;  // this save alone works on the folder
    std::string kept_;  // the old folder, where it could not be removed
    std::string note_;
};

}  // namespace

std::string SaveFolder(const std::string& path, std::span<const SaveFile> files, const SaveOptions& options) {
    if (path.empty()) throw SnapshotError("cannot create the snapshot directory: no name given");
    const FileSizeSignalIgnored file_size_limit_fails_the_write;
    Save save(path, files, options);
    return save.Run();
}

}  // namespace bw::platform::snapshot_folder
#endif
