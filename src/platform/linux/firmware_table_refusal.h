// What a failure to open or read the firmware table means for the run.
#pragma once
#include <string>

namespace bw::platform {

struct TableRefusal {
    bool needs_root = false;  // refused for lack of privilege (EACCES, or EPERM under a security policy)
    std::string note;         // for standard error; empty where a machine without tables is no news
};

TableRefusal FirmwareTableRefusal(const std::string& path, int error);

}  // namespace bw::platform
