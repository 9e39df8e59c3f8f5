/*
 * Reads bytes and strings of one structure without leaving the block. Header reads need only a
 * structure to be present, while field reads must also fit within the header's length. Whatever is
 * absent reads as 0, and string number 0 gives the empty text, so callers need no checks of their
 * own.
 */
#include "smbios/smbios_structure.h"

#include <cstring>

namespace bw::smbios {

std::string_view StructureString(std::span<const std::uint8_t> block, std::int32_t offset,
                                 std::uint8_t number) {
    // Tested before the casts, which would turn a negative offset into a huge position.
    if (number == 0 || offset < 0) return {};
    // At offset 100 with length 27, the first string starts at 127.
    std::size_t pos = static_cast<std::size_t>(offset) + ReadU8(block, static_cast<std::size_t>(offset) + 1);
    for (unsigned i = 1;; ++i) {
        if (pos >= block.size()) return {};
        const auto* begin = block.data() + pos;
        const auto* zero = static_cast<const std::uint8_t*>(std::memchr(begin, 0, block.size() - pos));
        if (zero == nullptr || zero == begin) return {};  // block ends, or the set closes first
        const auto length = static_cast<std::size_t>(zero - begin);
        if (i == number) return {reinterpret_cast<const char*>(begin), length};
        // Steps over the text and its zero: with "AB" at 127, the second string starts at 130.
        pos += length + 1;
    }
}

std::span<const std::uint8_t> TSmbiosStructure::RawData() const {
    if (!HasRawData() || static_cast<std::size_t>(offset_) >= block_.size()) return {};
    return block_.subspan(static_cast<std::size_t>(offset_));
}

std::uint8_t TSmbiosStructure::HeaderByte(std::size_t off) const {
    // Must not go through FieldPresent, which calls Length and so would come back here without
    // end.
    return HasRawData() ? ReadU8(block_, static_cast<std::size_t>(offset_) + off) : 0;
}

std::uint16_t TSmbiosStructure::Handle() const {
    return HasRawData() ? ReadU16(block_, static_cast<std::size_t>(offset_) + 2) : 0;
}

std::string_view TSmbiosStructure::String(std::uint8_t number) const {
    return HasRawData() ? StructureString(block_, offset_, number) : std::string_view{};
}

bool TSmbiosStructure::FieldPresent(std::size_t off, std::size_t width) const {
    // With length 27, one byte at 0x1A is present, but two bytes there would need length 28 and
    // read 0.
    return HasRawData() && off + width <= Length();
}

std::uint8_t TSmbiosStructure::Field8(std::size_t off) const {
    return FieldPresent(off, 1) ? ReadU8(block_, static_cast<std::size_t>(offset_) + off) : 0;
}

std::uint16_t TSmbiosStructure::Field16(std::size_t off) const {
    return FieldPresent(off, 2) ? ReadU16(block_, static_cast<std::size_t>(offset_) + off) : 0;
}

std::uint32_t TSmbiosStructure::Field32(std::size_t off) const {
    return FieldPresent(off, 4) ? ReadU32(block_, static_cast<std::size_t>(offset_) + off) : 0;
}

}  // namespace bw::smbios
