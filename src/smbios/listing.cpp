// The console tool's structure listing: what the firmware table holds, structure by structure.
#include <cstdio>

#include "report/listings.h"
#include "smbios/smbios_reader.h"

namespace bw::report {

std::string SmbiosListing(platform::Platform& platform) {
    const smbios::TSmbiosReader reader(platform.smbios);
    std::string out = "SMBIOS " + reader.SMBiosVersionText() + "\n";
    char line[128];
    for (const smbios::TSmbiosTableEntry& e : reader.TableEntries()) {
        std::snprintf(line, sizeof line, "Handle 0x%04X, type %u, %s, %u bytes\n", e.handle, e.type,
                      std::string(smbios::StructureTypeNames[e.type]).c_str(), e.length);
        out += line;
    }
    return out;
}

}  // namespace bw::report
