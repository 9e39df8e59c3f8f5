// While it lives the process acts as an ordinary user, as root's own runs of the tests must where
// a test is about permissions: root reads and searches whatever the mode says.
#pragma once
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>

namespace bw::testing {

class AsOrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;

    AsOrdinaryUser() : was_root_(::geteuid() == 0) {
        if (was_root_) dropped_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    }
    ~AsOrdinaryUser() {
        if (was_root_) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    // Acting as an ordinary user: never root, or root that could set its effective ids aside.
    bool Acting() const { return !was_root_ || dropped_; }
    // Acting so, and able to reach the made-up root (a private temporary folder is not).
    bool Reaches(const std::filesystem::path& root) const {
        return Acting() && ::access(root.c_str(), R_OK | X_OK) == 0;
    }

private:
    bool was_root_;
    bool dropped_ = false;
};

}  // namespace bw::testing
