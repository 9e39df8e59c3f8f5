// A view on one structure inside the reader's block, and the bounded byte and string reads every
// record is made of. Nothing is copied: a view is valid while the block it looks at lives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/little_endian.h"

namespace bw::smbios {

// The numbered string of the structure at `offset`: strings start right after the formatted area
// (offset + the header's length) and are numbered from 1; 0, a number past the string set, or the
// end of the block reached first give the empty text. Bytes are returned as they stand.
std::string_view StructureString(std::span<const std::uint8_t> block, std::int32_t offset,
                                 std::uint8_t number);

// Little-endian reads at any position; bytes at or beyond the end of the block read as zero.
using platform::ReadU16;
using platform::ReadU32;
using platform::ReadU8;

class TSmbiosStructure {
public:
    TSmbiosStructure() = default;  // without a structure: every accessor answers 0 or ""
    TSmbiosStructure(std::span<const std::uint8_t> block, std::int32_t offset)
        : block_(block), offset_(offset) {}

    bool HasRawData() const { return offset_ >= 0; }
    // From the structure's first byte (its header) to the end of the block; empty without one.
    std::span<const std::uint8_t> RawData() const;
    std::int32_t Offset() const { return offset_; }

    // Header fields.
    std::uint8_t Type() const { return HeaderByte(0); }
    std::uint8_t Length() const { return HeaderByte(1); }
    std::uint16_t Handle() const;

    // The structure's string number n (1-based), as the string set holds it.
    std::string_view String(std::uint8_t number) const;

protected:
    // Fields of the formatted area. A field that lies wholly or partly beyond the header's length
    // is absent and reads 0 (string number 0, the empty text), never the bytes that follow.
    std::uint8_t Field8(std::size_t off) const;
    std::uint16_t Field16(std::size_t off) const;
    std::uint32_t Field32(std::size_t off) const;
    std::string_view FieldString(std::size_t off) const { return String(Field8(off)); }

private:
    bool FieldPresent(std::size_t off, std::size_t width) const;
    std::uint8_t HeaderByte(std::size_t off) const;

    std::span<const std::uint8_t> block_;
    std::int32_t offset_ = -1;
};

}  // namespace bw::smbios
