/*
 * Opens a regular file no longer than the cap and returns its text as a read-only mapping, or as a
 * copy where mapping is unsuitable or fails. The mapping's owner travels in the result beside the
 * view of its bytes, so the pages are unmapped only once the last holder lets go.
 */
#include "platform/linux/mapped_file_linux.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <memory>

#include "platform/linux/fd.h"

namespace bw::platform::posix {
namespace {

class Mapping {
public:
    Mapping(void* address, std::size_t size) : address_(address), size_(size) {}
    ~Mapping() { ::munmap(address_, size_); }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    std::string_view Text() const { return {static_cast<const char*>(address_), size_}; }

private:
    void* address_;
    std::size_t size_;
};

}  // namespace

std::optional<sysfs::HeldText> MappedText(const std::filesystem::path& file, std::size_t cap) {
    const UniqueFd fd = OwnFd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<std::uint64_t>(st.st_size) > cap)
        return std::nullopt;
    const auto size = static_cast<std::size_t>(st.st_size);
    // An empty file takes the copying path too, since mmap rejects a length of zero.
    if (st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || size == 0) return sysfs::CopyOfFile(file, cap);
    // The mapping stays valid after the descriptor closes on return.
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (address == MAP_FAILED) return sysfs::CopyOfFile(file, cap);
    auto mapping = std::make_shared<const Mapping>(address, size);
    const std::string_view text = mapping->Text();
    return sysfs::HeldText{std::move(mapping), text};
}

}  // namespace bw::platform::posix
