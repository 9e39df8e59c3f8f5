// The framing around an SMBIOS table, from arbitrary bytes: the firmware's entry points, a
// snapshot's smbios.bin in either layout (and every block read from one written back in the dump
// layout and read again), the WMI instance's properties and the choice between the WMI and
// firmware-table answers. Whatever is accepted must be a well-formed raw-SMBIOS block whose table
// is the bytes the frame names; whatever is refused must say why.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/smbios_raw_block.h"
#include "platform/little_endian.h"

namespace {

using Bytes = std::span<const std::uint8_t>;

void Check(bool ok) {
    if (!ok) std::abort();
}

bool Same(Bytes a, Bytes b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

// A raw-SMBIOS block: its header's length names exactly the table that follows.
void CheckBlock(Bytes block, std::uint8_t major, std::uint8_t minor, std::uint8_t revision, Bytes table) {
    Check(block.size() >= bw::platform::kRawHeaderSize);
    Check(bw::platform::ReadU32(block, 4) == block.size() - bw::platform::kRawHeaderSize);
    Check(block[1] == major && block[2] == minor && block[3] == revision);
    Check(Same(block.subspan(bw::platform::kRawHeaderSize), table));
}

void SmbiosBin(Bytes file) {
    const auto ep = bw::platform::ParseEntryPoint(file);
    Check(static_cast<bool>(ep) == ep.Reason().empty());
    Check(!ep || bw::platform::StartsWithEntryPointAnchor(file));
    if (const auto parsed = bw::platform::RawBlockFromSmbiosBin(file); !parsed) {
        Check(!parsed.Reason().empty());
    } else {
        const std::vector<std::uint8_t>& block = *parsed;
        if (ep) {
            // The table is the part of the file the entry point names (a 3.x one gives only a maximum).
            Check(ep->table_address <= file.size());
            const auto at = static_cast<std::size_t>(ep->table_address);
            const std::size_t length = block.size() - bw::platform::kRawHeaderSize;
            Check(length == ep->table_length || (ep->length_is_maximum && length == file.size() - at));
            CheckBlock(block, ep->major, ep->minor, ep->revision, file.subspan(at, length));
        } else {
            Check(!bw::platform::StartsWithEntryPointAnchor(file));
            Check(Same(block, file.first(block.size())));
            CheckBlock(block, file[1], file[2], file[3], Bytes(block).subspan(bw::platform::kRawHeaderSize));
        }
        // Written as the recorder writes it and read back: the same block, but for the calling method.
        const auto saved = bw::platform::SmbiosBinFromRawBlock(block);
        const auto back = bw::platform::RawBlockFromSmbiosBin(saved);
        Check(static_cast<bool>(back));
        CheckBlock(*back, block[1], block[2], block[3], Bytes(block).subspan(bw::platform::kRawHeaderSize));
    }
}

// The WMI properties from the same bytes: size (32 bits), major, minor, DMI revision, then the
// data. Sizes from 64 KiB up to the reader's cap are folded below 64 KiB, so that each input
// allocates little; the larger ones still reach the refusal of oversized tables.
std::optional<bw::platform::WmiTable> Wmi(Bytes bytes) {
    if (bytes.size() < 7) return std::nullopt;
    bw::platform::WmiTable wmi;
    wmi.size = bw::platform::ReadU32(bytes, 0);
    if (wmi.size > 0xFFFF && wmi.size <= (16u << 20)) wmi.size &= 0xFFFF;
    wmi.major = bytes[4];
    wmi.minor = bytes[5];
    wmi.dmi_revision = bytes[6];
    wmi.data.assign(bytes.begin() + 7, bytes.end());
    return wmi;
}

void WmiAndChoice(Bytes bytes) {
    const auto wmi = Wmi(bytes);
    std::optional<std::vector<std::uint8_t>> from_wmi;
    if (wmi) {
        from_wmi = bw::platform::RawBlockFromWmi(*wmi);
        const bool usable = wmi->size != 0 && !wmi->data.empty() && wmi->size <= (16u << 20);
        Check(from_wmi.has_value() == usable);
        if (from_wmi) {
            // As much of the data as the size takes, then zeros.
            std::vector<std::uint8_t> table(wmi->size, 0);
            std::copy_n(wmi->data.begin(), std::min<std::size_t>(wmi->size, wmi->data.size()), table.begin());
            CheckBlock(*from_wmi, wmi->major, wmi->minor, wmi->dmi_revision, table);
        }
    }
    // The firmware-table service answers the input itself, and is asked only without a usable WMI table.
    bool asked = false;
    const auto chosen = bw::platform::ChooseRawBlock(wmi, [&]() -> std::optional<std::vector<std::uint8_t>> {
        asked = true;
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    });
    Check(asked == !from_wmi);
    if (from_wmi) {
        Check(chosen && *chosen == *from_wmi);
    } else {
        const bool usable = bytes.size() > bw::platform::kRawHeaderSize && bw::platform::ReadU32(bytes, 4) > 0;
        Check(chosen.has_value() == usable);
        Check(!chosen || Same(*chosen, bytes));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes bytes(data, size);
    SmbiosBin(bytes);
    WmiAndChoice(bytes);
    return 0;
}
