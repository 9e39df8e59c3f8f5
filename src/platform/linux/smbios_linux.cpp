// The firmware's SMBIOS table from sysfs: the table itself in DMI, its version in the entry point.
// Both are root's alone; without them the structures the DMI identity files describe stand in.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/backends.h"
#include "platform/dmi_identity.h"
#include "platform/linux/fd.h"
#include "platform/linux/firmware_table_refusal.h"
#include "platform/linux/shared_readings_linux.h"
#include "platform/smbios_raw_block.h"
#include "platform/sysfs_devices.h"

namespace bw::platform {
namespace {

// Relative on purpose: joining an absolute path to the root with the path operator would discard
// the root.
constexpr const char* kEntryPointPath = "sys/firmware/dmi/tables/smbios_entry_point";
constexpr const char* kTablePath = "sys/firmware/dmi/tables/DMI";
constexpr const char* kIdentityNote = "using the system's DMI identity files";

struct FileRead {
    std::vector<std::uint8_t> bytes;
    int error = 0;  // errno of the failed open or read; 0 when read whole
};

// Reads until end of file without asking for a size first. A non-zero error comes with empty
// bytes, so a partial table cannot pass for a whole one.
FileRead ReadWhole(const char* path) {
    FileRead r;
    const posix::UniqueFd fd = posix::OwnFd(::open(path, O_RDONLY | O_CLOEXEC));
    if (!fd) {
        // Saved at once, before another call can change errno.
        r.error = errno;
        return r;
    }
    std::uint8_t buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n == 0) return r;
        if (n < 0) {
            // A signal interrupted the read before any data came; the same read is tried again.
            if (errno == EINTR) continue;
            r.error = errno;
            r.bytes.clear();
            return r;
        }
        r.bytes.insert(r.bytes.end(), buf, buf + n);
        // Checked after each chunk is added, so the buffer passes the limit by at most 4096 bytes
        // before it is dropped.
        if (r.bytes.size() > kMaxTableSize) {
            r.error = EFBIG;
            r.bytes.clear();
            return r;
        }
    }
}

class LinuxSmbiosSource final : public SmbiosSource {
public:
    explicit LinuxSmbiosSource(const NativeSettings& settings)
        : entry_point_((std::filesystem::path(settings.root) / kEntryPointPath).string()),
          table_((std::filesystem::path(settings.root) / kTablePath).string()),
          shared_(SharedOf(settings)),
          code_page_(settings.text_code_page) {}

    // Tries the firmware's own table first, then a block built from the identity files. Each call
    // reads the firmware files anew, while the identity texts come from the shared cache.
    std::optional<std::vector<std::uint8_t>> RawTable() override {
        // Clears what an earlier call left, so that the note and the refusal flag describe this
        // call alone.
        note_.clear();
        denied_ = false;
        if (auto table = FirmwareTable()) return table;
        auto identity = RawBlockFromDmiIdentity([this](std::string_view name) -> std::optional<std::string> {
            auto text = shared_->DmiIdentityFile(name);
            if (!text) return std::nullopt;
            return Utf8ToAnsi(*text, code_page_);
        });
        // The note keeps the firmware failure, if there was one to tell, without claiming a
        // substitute was used.
        if (!identity) return std::nullopt;
        // A denial gets a short fixed text in place of the detailed one. Missing tables left the
        // note empty and it stays so. Another failure keeps its reason and gains the suffix, as in
        // "cannot read P: E; using the system's DMI identity files".
        note_ = denied_ ? std::string("firmware table needs root; ") + kIdentityNote
                        : note_.empty() ? std::string() : note_ + "; " + kIdentityNote;
        return identity;
    }

    std::string AccessNote() const override { return note_; }

private:
    std::optional<std::vector<std::uint8_t>> FirmwareTable() {
        // Both files must be read before the entry point is parsed; the first failure ends the
        // attempt and is the one reported.
        const FileRead entry = ReadWhole(entry_point_.c_str());
        if (entry.error) return Fail(entry_point_, entry.error);
        const FileRead table = ReadWhole(table_.c_str());
        if (table.error) return Fail(table_, table.error);
        const auto ep = ParseEntryPoint(entry.bytes);
        if (!ep) {
            note_ = entry_point_ + ": " + ep.Reason();
            return std::nullopt;
        }
        return MakeRawBlock(ep->major, ep->minor, ep->revision, table.bytes);
    }

    // Records the reason and returns empty, so that callers can return its result directly.
    std::optional<std::vector<std::uint8_t>> Fail(const std::string& path, int error) {
        TableRefusal refusal = FirmwareTableRefusal(path, error);
        denied_ = refusal.needs_root;
        if (!refusal.note.empty()) note_ = std::move(refusal.note);
        return std::nullopt;
    }

    const std::string entry_point_, table_;
    const std::shared_ptr<SharedReadings> shared_;
    const AnsiCodePage code_page_;
    std::string note_;
    bool denied_ = false;
};

}  // namespace

// Sorts an errno into three cases: a refusal for lack of rights, a missing file with an empty
// note, and other failures with the path and system text.
TableRefusal FirmwareTableRefusal(const std::string& path, int error) {
    TableRefusal r;
    r.needs_root = error == EACCES || error == EPERM;
    if (r.needs_root)
        r.note = "reading the firmware tables needs root (" + path + ": " + std::strerror(error) + ")";
    else if (error != ENOENT)  // a machine without tables is no news
        r.note = "cannot read " + path + ": " + std::strerror(error);
    return r;
}

std::unique_ptr<SmbiosSource> MakeNativeSmbiosSource(const NativeSettings& settings) {
    return std::make_unique<LinuxSmbiosSource>(settings);
}

}  // namespace bw::platform
