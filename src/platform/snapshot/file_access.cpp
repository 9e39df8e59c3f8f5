// File operations of the snapshot directory: Win32 ANSI functions on Windows, the C++ library elsewhere.
#include "platform/snapshot/file_access.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fstream>
#include <iterator>
#include <system_error>
#endif

namespace bw::snapshot::files {

#ifdef _WIN32

namespace {

std::string SystemError(DWORD code) {
    char text[256] = {};
    // The inserts are ignored because no arguments are passed for the placeholders some messages
    // contain.
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   text, sizeof text, nullptr);
    // A failed lookup returns length 0, so the text is empty and the number is given instead, as
    // in "system error 5". Otherwise the line end and full stop are cut off, so that the text fits
    // into a longer message.
    std::string s(text, n);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '.')) s.pop_back();
    return s.empty() ? "system error " + std::to_string(code) : s;
}

// Closes the file on every way out of a function. CreateFileA reports failure as
// INVALID_HANDLE_VALUE and not as null, so that is the value tested. Copying is barred, since two
// owners would close the same handle twice.
class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

// The second code means that a directory on the way to the file is missing.
bool IsMissing(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

}  // namespace

Kind KindOf(const std::filesystem::path& path, std::string& error) {
    const DWORD attributes = GetFileAttributesA(path.string().c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        // Missing is also the answer when the system cannot tell, and only the error text sets the
        // two apart. It is never cleared here, so the caller must pass it in empty.
        if (!IsMissing(code)) error = SystemError(code);
        return Kind::Missing;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Directory : Kind::File;
}

std::optional<std::string> ReadAll(const std::filesystem::path& file, std::string& error) {
    // Others may read the file meanwhile, but the open fails while someone holds it open for
    // writing.
    Handle h(CreateFileA(file.string().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h) {
        error = SystemError(GetLastError());
        return std::nullopt;
    }
    std::string bytes;
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h.get(), chunk, sizeof chunk, &got, nullptr)) {
            error = SystemError(GetLastError());
            return std::nullopt;
        }
        // A read that succeeds with no bytes marks the end of the file; shorter reads before it
        // are simply appended.
        if (got == 0) return bytes;
        bytes.append(chunk, got);
    }
}

bool WriteAll(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
    // An existing file is emptied at once, so a write that fails later leaves a partial file and
    // not the old contents. Empty input leaves an empty file.
    Handle h(CreateFileA(file.string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
    if (!h) {
        error = SystemError(GetLastError());
        return false;
    }
    while (!bytes.empty()) {
        // Capped before the cast, so the size fits a DWORD however long the input is: 100000 bytes
        // are asked for as 65536 and then 34464.
        const DWORD want = bytes.size() > 65536 ? 65536 : static_cast<DWORD>(bytes.size());
        DWORD put = 0;
        // A call that writes nothing counts as a failure, since the loop would otherwise never
        // end.
        if (!WriteFile(h.get(), bytes.data(), want, &put, nullptr) || put == 0) {
            error = SystemError(GetLastError());
            return false;
        }
        bytes.remove_prefix(put);
    }
    return true;
}

bool Remove(const std::filesystem::path& file, std::string& error) {
    if (DeleteFileA(file.string().c_str())) return true;
    const DWORD code = GetLastError();
    if (IsMissing(code)) return true;
    error = SystemError(code);
    return false;
}

bool CreateDirectories(const std::filesystem::path& dir, std::string& error) {
    std::string ignored;
    // An error of this lookup can be dropped: the creation below then fails with a text of its
    // own.
    const Kind kind = KindOf(dir, ignored);
    if (kind == Kind::Directory) return true;
    if (kind == Kind::File) {
        error = "a file of that name exists";
        return false;
    }
    const std::filesystem::path parent = dir.parent_path();
    // Works from the top down: for a\b\c with only a present, b is made before c. The recursion
    // ends at a directory that exists, at an empty parent, or at a root, which is its own parent.
    if (!parent.empty() && parent != dir && !CreateDirectories(parent, error)) return false;
    // "Already exists" is accepted because another process may have made the directory since the
    // check above.
    if (CreateDirectoryA(dir.string().c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
    error = SystemError(GetLastError());
    return false;
}

#else

namespace fs = std::filesystem;

Kind KindOf(const fs::path& path, std::string& error) {
    std::error_code ec;
    const auto status = fs::status(path, ec);
    // Comes before the test of ec, because the library may set ec for a path that is merely
    // missing, and that is no error here.
    if (fs::status_known(status) && !fs::exists(status)) return Kind::Missing;
    if (ec) {
        error = ec.message();
        return Kind::Missing;
    }
    return fs::is_directory(status) ? Kind::Directory : Kind::File;
}

std::optional<std::string> ReadAll(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened for reading";
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "read failed";
        return std::nullopt;
    }
    return bytes;
}

bool WriteAll(const fs::path& file, std::string_view bytes, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot be opened for writing";
        return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so a full disk shows in the stream's state only
    // after it; the check has to follow.
    out.close();
    if (!out) {
        error = "write failed";
        return false;
    }
    return true;
}

bool Remove(const fs::path& file, std::string& error) {
    std::error_code ec;
    fs::remove(file, ec);
    // The return value of remove is false for a missing file too, so ec alone decides.
    if (ec) error = ec.message();
    return !ec;
}

bool CreateDirectories(const fs::path& dir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Asks again after creating, so that success means a directory really stands there and not a
    // file of that name.
    if (!ec && fs::is_directory(dir, ec)) return true;
    error = ec ? ec.message() : "not a directory";
    return false;
}

#endif

}  // namespace bw::snapshot::files
