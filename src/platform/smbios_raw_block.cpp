/*
 * Converts SMBIOS tables between the raw block, dump files that start with an entry point, and WMI
 * properties. For a file, LocateSmbiosBin does all the bounds checks, using ParseEntryPoint when
 * an anchor is present, and RawBlockFromSmbiosBin then copies the range it found.
 * SmbiosBinFromRawBlock goes the other way and writes a dump that LocateSmbiosBin can read again.
 * ChooseRawBlock picks between live sources, with MakeRawBlock building the header for WMI data.
 * The functions keep no state between calls.
 */
#include "platform/smbios_raw_block.h"

#include <algorithm>
#include <string_view>

#include "platform/little_endian.h"

namespace bw::platform {
namespace {

// The size test must come first, since std::equal reads as many bytes as the anchor has.
bool HasAnchor(std::span<const std::uint8_t> bytes, std::string_view anchor) {
    return bytes.size() >= anchor.size() &&
           std::equal(anchor.begin(), anchor.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

// Low word first; the high word is widened before the shift, because shifting a 32-bit value by 32
// is undefined. The caller must have checked that eight bytes exist at pos.
std::uint64_t ReadU64(std::span<const std::uint8_t> b, std::size_t pos) {
    return ReadU32(b, pos) | static_cast<std::uint64_t>(ReadU32(b, pos + 4)) << 32;
}

}  // namespace

std::vector<std::uint8_t> MakeRawBlock(std::uint8_t major, std::uint8_t minor, std::uint8_t revision,
                                       std::span<const std::uint8_t> table) {
    std::vector<std::uint8_t> out(kRawHeaderSize + table.size(), 0);
    const auto n = static_cast<std::uint32_t>(table.size());
    out[1] = major;
    out[2] = minor;
    out[3] = revision;
    // Lowest byte first, so a length of 0x1234 is stored as 34 12 00 00. Byte 0, the calling
    // method, stays zero.
    for (int i = 0; i < 4; ++i) out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(table.begin(), table.end(), out.begin() + kRawHeaderSize);
    return out;
}

bool StartsWithEntryPointAnchor(std::span<const std::uint8_t> bytes) {
    return HasAnchor(bytes, "_SM3_") || HasAnchor(bytes, "_SM_") || HasAnchor(bytes, "_DMI_");
}

base::Parsed<EntryPoint> ParseEntryPoint(std::span<const std::uint8_t> b) {
    auto cut = [&](std::size_t n, std::string_view name) {
        return base::Unparsed{std::string(name) + " entry point of " + std::to_string(b.size()) +
                              " bytes, shorter than its " + std::to_string(n)};
    };
    EntryPoint ep;
    if (HasAnchor(b, "_SM3_")) {
        // Each branch checks the length before it reads a field; here the 64-bit address at 0x10
        // ends exactly at 0x18.
        if (b.size() < 0x18) return cut(0x18, "_SM3_");
        ep.major = b[0x07];
        ep.minor = b[0x08];
        ep.revision = b[0x09];
        ep.table_length = ReadU32(b, 0x0C);
        ep.table_address = ReadU64(b, 0x10);
        ep.length_is_maximum = true;
        return ep;
    }
    if (HasAnchor(b, "_SM_")) {
        // This form supplies no revision here, so ep.revision keeps its default of 0.
        if (b.size() < 0x1F) return cut(0x1F, "_SM_");
        ep.major = b[0x06];
        ep.minor = b[0x07];
        ep.table_length = ReadU16(b, 0x16);
        ep.table_address = ReadU32(b, 0x18);
        return ep;
    }
    if (HasAnchor(b, "_DMI_")) {
        if (b.size() < 0x0F) return cut(0x0F, "_DMI_");
        ep.major = static_cast<std::uint8_t>(b[0x0E] >> 4);  // BCD revision, 0x21 = 2.1
        ep.minor = static_cast<std::uint8_t>(b[0x0E] & 0x0F);
        ep.table_length = ReadU16(b, 0x06);
        ep.table_address = ReadU32(b, 0x08);
        return ep;
    }
    return base::Unparsed{"no _SM_, _SM3_ or _DMI_ anchor"};
}

base::Parsed<SmbiosBinLayout> LocateSmbiosBin(std::span<const std::uint8_t> file) {
    const std::string size_text = std::to_string(file.size());
    if (StartsWithEntryPointAnchor(file)) {
        const auto ep = ParseEntryPoint(file);
        if (!ep) return base::Unparsed{ep.Reason()};
        // Compared in 64 bits before the narrowing below, so a huge address cannot shrink into a
        // valid offset. It also keeps file.size() - at from wrapping; an address equal to the file
        // size passes and leaves zero bytes for the table.
        if (ep->table_address > file.size())
            return base::Unparsed{"the entry point puts the table at offset " + std::to_string(ep->table_address) +
                                  ", past the end of the " + size_text + "-byte file"};
        const auto at = static_cast<std::size_t>(ep->table_address);
        std::size_t length = ep->table_length;
        if (length > file.size() - at) {
            if (!ep->length_is_maximum)
                return base::Unparsed{"table of " + std::to_string(length) + " bytes at offset " + std::to_string(at) +
                                      " runs past the end of the " + size_text + "-byte file"};
            // For example, a maximum of 4096 at offset 32 in a 100-byte file becomes 68.
            length = file.size() - at;  // a 3.x entry point gives only the table's maximum size
        }
        return SmbiosBinLayout{*ep, at, length};
    }
    if (file.size() < kRawHeaderSize)
        return base::Unparsed{size_text + " bytes, shorter than the 8-byte raw-SMBIOS header"};
    const std::uint32_t length = ReadU32(file, 4);
    // The header check above keeps this subtraction from wrapping. Bytes after the named table are
    // accepted, and the layout leaves them out.
    if (length > file.size() - kRawHeaderSize)
        return base::Unparsed{"the header names a table of " + std::to_string(length) + " bytes but " +
                              std::to_string(file.size() - kRawHeaderSize) + " follow it"};
    return SmbiosBinLayout{std::nullopt, kRawHeaderSize, length};
}

base::Parsed<std::vector<std::uint8_t>> RawBlockFromSmbiosBin(std::span<const std::uint8_t> file) {
    const auto layout = LocateSmbiosBin(file);
    if (!layout) return base::Unparsed{layout.Reason()};
    // A dump has no raw header, so one is built from the entry point's versions. The raw layout
    // below is copied with its own header, calling method included. Both ranges lie within the
    // file because LocateSmbiosBin has checked them.
    if (const auto& ep = layout->entry_point)
        return MakeRawBlock(ep->major, ep->minor, ep->revision, file.subspan(layout->table_at, layout->table_length));
    return std::vector<std::uint8_t>(file.begin(),
                                     file.begin() + static_cast<std::ptrdiff_t>(kRawHeaderSize + layout->table_length));
}

std::vector<std::uint8_t> SmbiosBinFromRawBlock(std::span<const std::uint8_t> raw) {
    constexpr std::size_t kEntryLength = 0x18;
    // A block too short for its header yields an empty table, and the smaller of the named and the
    // present length is taken, so the view never leaves raw.
    const std::span<const std::uint8_t> table =
        raw.size() < kRawHeaderSize ? std::span<const std::uint8_t>{}
                                    : raw.subspan(kRawHeaderSize, std::min<std::size_t>(ReadU32(raw, 4), raw.size() - kRawHeaderSize));
    std::vector<std::uint8_t> out(kDumpTableOffset + table.size(), 0);
    const std::string_view anchor = "_SM3_";
    std::copy(anchor.begin(), anchor.end(), out.begin());
    out[0x06] = kEntryLength;
    // The version bytes need only the first four bytes, so they are kept even when the header is
    // cut off before its length.
    if (raw.size() >= 4) {
        out[0x07] = raw[1];
        out[0x08] = raw[2];
        out[0x09] = raw[3];
    }
    out[0x0A] = 1;  // entry point revision: the 3.0 layout
    const auto put = [&](std::size_t at, std::uint64_t value, std::size_t bytes) {
        for (std::size_t i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0x0C, table.size(), 4);  // the table's maximum size: exactly its size
    put(0x10, kDumpTableOffset, 8);
    // Summed after the other entry point fields are written and while byte 5 is still zero, so
    // that all 24 bytes add up to 0 modulo 256. A sum of 0x1A3 gives 0x5D; a low byte of 0 gives
    // 0x100, which narrows to 0.
    unsigned sum = 0;
    for (std::size_t i = 0; i < kEntryLength; ++i) sum += out[i];
    out[0x05] = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
    std::copy(table.begin(), table.end(), out.begin() + kDumpTableOffset);
    return out;
}

std::optional<std::vector<std::uint8_t>> RawBlockFromWmi(const WmiTable& wmi) {
    // The size limit is tested before the allocation below, which trusts wmi.size.
    if (wmi.size == 0 || wmi.data.empty() || wmi.size > kMaxTableSize) return std::nullopt;
    std::vector<std::uint8_t> table(wmi.size, 0);
    // The smaller count keeps the copy inside both buffers: size 10 with 6 data bytes leaves the
    // last 4 zero.
    std::copy_n(wmi.data.begin(), std::min<std::size_t>(wmi.size, wmi.data.size()), table.begin());
    return MakeRawBlock(wmi.major, wmi.minor, wmi.dmi_revision, table);
}

std::optional<std::vector<std::uint8_t>> ChooseRawBlock(const std::optional<WmiTable>& wmi,
                                                        const FirmwareTableQuery& firmware) {
    // WMI data can be present yet unusable, so only a block that was really built ends the search;
    // otherwise control goes on to the firmware query.
    if (wmi)
        if (auto block = RawBlockFromWmi(*wmi)) return block;
    if (!firmware) return std::nullopt;
    auto block = firmware();
    // The size test guards the read of the length field at offset 4. An accepted block is returned
    // as it came, without rebuilding its header.
    if (block && block->size() > kRawHeaderSize && ReadU32(*block, 4) > 0) return block;
    return std::nullopt;
}

}  // namespace bw::platform
