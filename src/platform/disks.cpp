#include "platform/disks.h"

namespace bw::platform {

std::string WindowsDrivePath(unsigned number) { return "\\\\.\\PhysicalDrive" + std::to_string(number); }

}  // namespace bw::platform
