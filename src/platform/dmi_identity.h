// The firmware table as far as Linux shows it to every user: the kernel reads the BIOS, system,
// board and chassis fields out of the SMBIOS table into one file each (/sys/class/dmi/id), while
// the table itself needs root. From those files this builds the structures they came from, in the
// table's own layout, so that the reader walks them as it walks a firmware's table.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw::platform {

// The text of one identity file ("board_vendor"), empty when it does not exist or cannot be read
// (the serial numbers' files are root's alone).
using DmiIdentityFile = std::function<std::optional<std::string>(std::string_view name)>;

// A raw-SMBIOS block (version 0.0: the files do not tell the table's version) holding a structure
// of type 0, 1, 2 and 3 for each type any of whose files could be read, in that order, then the
// end-of-table structure. A field whose file is missing is absent: string number 0, number 0, a
// release of 0xFF.0xFF. Empty when no file could be read.
std::optional<std::vector<std::uint8_t>> RawBlockFromDmiIdentity(const DmiIdentityFile& file);

}  // namespace bw::platform
