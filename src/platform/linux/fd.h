// The owner of a file descriptor: a unique_ptr whose "pointer" is the descriptor itself, -1 when empty.
#pragma once
#include <unistd.h>

#include <cstddef>
#include <memory>

namespace bw::platform::posix {

// A descriptor as unique_ptr's nullable pointer type: any negative value reads as null.
class FdValue {
public:
    FdValue() = default;
    FdValue(std::nullptr_t) {}
    explicit FdValue(int fd) : fd_(fd < 0 ? -1 : fd) {}
    operator int() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    friend bool operator==(FdValue a, FdValue b) { return a.fd_ == b.fd_; }
    friend bool operator==(FdValue a, std::nullptr_t) { return a.fd_ < 0; }

private:
    int fd_ = -1;
};

struct FdCloser {
    using pointer = FdValue;
    void operator()(FdValue fd) const noexcept { ::close(fd); }
};

using UniqueFd = std::unique_ptr<int, FdCloser>;

// Owns what open() and its kin return; a failed call (-1) gives an empty owner.
inline UniqueFd OwnFd(int fd) { return UniqueFd(FdValue(fd)); }

}  // namespace bw::platform::posix
