// Any text as the PCI ids database: the lookup must end and never crash.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/sysfs_devices.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const unsigned vendor = data[0] | (data[1] << 8), device = data[2] | (data[3] << 8);
    std::istringstream ids(std::string(reinterpret_cast<const char*>(data + 4), size - 4));
    (void)bw::platform::sysfs::PciName(ids, vendor, device);
    return 0;
}
