// The save file by file within one folder: the Windows form, and the Linux one where two folders
// cannot be exchanged in one step.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/snapshot_folder.h"

namespace bw::platform::snapshot_folder {
namespace {

// Every new file is first written under a fresh name; then each old file is moved aside and each
// new one moved into its place. Anything failing on the way undoes what was done, so the folder
// holds either all new files or exactly what it held before.
class StagedSave {
public:
    StagedSave(const Directory& folder, const SaveOptions& options) : folder_(folder), options_(options) {}
    StagedSave(const StagedSave&) = delete;
    StagedSave& operator=(const StagedSave&) = delete;
    ~StagedSave() {
        if (!committed_) Undo();
    }

    void Stage(std::string_view name, std::string_view bytes) {
        std::string reason;
        auto temp = folder_.WriteNew(name, bytes, reason);
        if (!temp) Fail(name, "cannot be written: " + reason);
        staged_.push_back({std::string(name), std::move(*temp)});
        Step("written " + std::string(name));
    }

    // Old files aside (every one named, so that a part the machine lacks is gone after a
    // successful save), then the new ones in.
    void Commit(std::span<const SaveFile> files) {
        for (const SaveFile& f : files) {
            std::string reason;
            if (folder_.Look(f.name, reason) == Entry::Missing) {
                if (!reason.empty()) Fail(f.name, "cannot be replaced: " + reason);
                continue;
            }
            for (int attempt = 0;; ++attempt) {
                std::string aside = FreshName(f.name, "old");
                if (folder_.RenameNoReplace(f.name, aside, reason)) {
                    aside_.push_back({std::string(f.name), std::move(aside)});
                    break;
                }
                if (attempt == 3) Fail(f.name, "cannot be replaced: " + reason);
            }
            Step("moved aside " + std::string(f.name));
        }
        for (Move& m : staged_) {
            std::string reason;
            if (!folder_.RenameNoReplace(m.temp, m.name, reason)) Fail(m.name, "cannot be put in place: " + reason);
            m.placed = true;
            Step("put in place " + m.name);
        }
        committed_ = true;
        std::string reason;
        const int refused = options_.system_call ? options_.system_call("fsync", folder_.Path()) : 0;
        if (refused != 0) reason = std::strerror(refused);
        if (refused != 0 || !folder_.Flush(reason))
            throw SnapshotError(folder_.Path() + ": the new files are in place but cannot be flushed to the disk: " + reason);
        Step("flushed");
        std::string ignored;  // the save stands; an old copy left over would be only clutter
        for (const Move& m : aside_) folder_.Remove(m.temp, ignored);
        Step("old files removed");
    }

    // A place the save must not touch: a folder where a file goes.
    void RefuseFolders(std::span<const SaveFile> files) {
        for (const SaveFile& f : files) {
            std::string reason;
            if (folder_.Look(f.name, reason) == Entry::Directory) Fail(f.name, "a directory stands where the file goes");
        }
    }

private:
    struct Move {
        std::string name, temp;  // the file's own name, and the fresh name it has meanwhile
        bool placed = false;
    };

    [[noreturn]] void Fail(std::string_view name, const std::string& why) const {
        throw SnapshotError(folder_.PathOf(name) + ": " + why + " (the snapshot directory is left as it was)");
    }

    void Step(const std::string& name) const {
        if (options_.after_step) options_.after_step(name);
    }

    void Undo() {
        std::string ignored;
        for (const Move& m : staged_) folder_.Remove(m.placed ? m.name : m.temp, ignored);
        for (const Move& m : aside_) folder_.RenameNoReplace(m.temp, m.name, ignored);
    }

    const Directory& folder_;
    const SaveOptions& options_;
    std::vector<Move> staged_, aside_;
    bool committed_ = false;
};

}  // namespace

void SaveInPlace(const Directory& folder, std::span<const SaveFile> files, const SaveOptions& options) {
    StagedSave save(folder, options);
    save.RefuseFolders(files);
    for (const SaveFile& f : files)
        if (f.bytes) save.Stage(f.name, *f.bytes);
    save.Commit(files);
}

void RefuseTheFolderBeingRead(const std::optional<FolderId>& target, const std::string& path,
                               const SaveOptions& options) {
    if (options.reading.empty()) return;
    std::string reason;
    bool missing = false;
    const auto reading = Directory::Open(options.reading, reason, missing);
    if (!reading || !target) return;
    if (reading->Id() == target)
        throw SnapshotError(path + ": is the snapshot folder being read (" + options.reading +
                            "); a save would replace what it holds with its own replay");
}

bool IsFreshName(std::string_view name, std::string_view stem, std::string_view suffix) {
    const std::string head = "." + std::string(stem) + ".", tail = "." + std::string(suffix);
    if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !name.ends_with(tail)) return false;
    const std::string_view unique = name.substr(head.size(), name.size() - head.size() - tail.size());
    for (char c : unique) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!hex) return false;
    }
    return true;
}

}  // namespace bw::platform::snapshot_folder
