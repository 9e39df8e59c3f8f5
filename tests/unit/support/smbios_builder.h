// Hand-made SMBIOS tables for tests, framed in the raw-SMBIOS layout (calling method, version, DMI
// revision, length, table). TableBuilder lays structures down byte for byte, malformed ones too;
// SmbiosTableBuilder sets fields by offset and strings by text, numbers the handles and closes the
// table, through the same TableBuilder.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <deque>
#include <vector>

#include "platform/smbios_raw_block.h"

namespace bw::testing {

class TableBuilder {
public:
    // Formatted area = 4 header bytes + `fields`; then the strings, then the closing zero(s).
    TableBuilder& Add(std::uint8_t type, std::uint16_t handle, std::vector<std::uint8_t> fields,
                      const std::vector<std::string>& strings = {}) {
        const auto length = static_cast<std::uint8_t>(4 + fields.size());
        return AddRaw(type, length, handle, std::move(fields), strings);
    }
    // With a header length of your own, which need not match the field bytes.
    TableBuilder& AddRaw(std::uint8_t type, std::uint8_t length, std::uint16_t handle,
                         std::vector<std::uint8_t> fields, const std::vector<std::string>& strings = {}) {
        bytes_.insert(bytes_.end(), {type, length, static_cast<std::uint8_t>(handle),
                                     static_cast<std::uint8_t>(handle >> 8)});
        bytes_.insert(bytes_.end(), fields.begin(), fields.end());
        for (const std::string& s : strings) {
            bytes_.insert(bytes_.end(), s.begin(), s.end());
            bytes_.push_back(0);
        }
        if (strings.empty()) bytes_.push_back(0);
        bytes_.push_back(0);
        return *this;
    }
    TableBuilder& End(std::uint16_t handle = 0xFEFF) { return Add(127, handle, {}); }
    TableBuilder& Bytes(std::initializer_list<std::uint8_t> b) {
        bytes_.insert(bytes_.end(), b);
        return *this;
    }

    const std::vector<std::uint8_t>& Table() const { return bytes_; }
    std::vector<std::uint8_t> Raw(std::uint8_t major = 2, std::uint8_t minor = 7) const {
        return platform::MakeRawBlock(major, minor, 0, bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Little-endian field bytes.
inline std::vector<std::uint8_t> Le16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
inline std::vector<std::uint8_t> Le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// A formatted area (after the header) of `size` zero bytes with values put at structure offsets.
class Fields {
public:
    explicit Fields(std::size_t formatted_length) : b_(formatted_length - 4, 0) {}
    Fields& At(std::size_t offset, std::vector<std::uint8_t> v) {
        for (std::size_t i = 0; i < v.size(); ++i) b_.at(offset - 4 + i) = v[i];
        return *this;
    }
    Fields& U8(std::size_t offset, std::uint8_t v) { return At(offset, {v}); }
    Fields& U16(std::size_t offset, std::uint16_t v) { return At(offset, Le16(v)); }
    Fields& U32(std::size_t offset, std::uint32_t v) { return At(offset, Le32(v)); }
    operator std::vector<std::uint8_t>() const { return b_; }

private:
    std::vector<std::uint8_t> b_;
};


class SmbiosStructureBuilder {
public:
    SmbiosStructureBuilder(std::uint8_t type, std::uint8_t length, std::uint16_t handle)
        : bytes_(length, 0) {
        bytes_[0] = type;
        bytes_[1] = length;
        Set16(2, handle);
    }
    SmbiosStructureBuilder& Set8(std::size_t offset, std::uint8_t v) {
        bytes_.at(offset) = v;
        return *this;
    }
    SmbiosStructureBuilder& Set16(std::size_t offset, std::uint16_t v) {
        Set8(offset, static_cast<std::uint8_t>(v));
        return Set8(offset + 1, static_cast<std::uint8_t>(v >> 8));
    }
    SmbiosStructureBuilder& Set32(std::size_t offset, std::uint32_t v) {
        Set16(offset, static_cast<std::uint16_t>(v));
        return Set16(offset + 2, static_cast<std::uint16_t>(v >> 16));
    }
    // Adds a string to the set and stores its number at offset; an empty text stores 0 (no string).
    SmbiosStructureBuilder& Str(std::size_t offset, const std::string& text) {
        if (text.empty()) return Set8(offset, 0);
        strings_.push_back(text);
        return Set8(offset, static_cast<std::uint8_t>(strings_.size()));
    }
    // Appends the structure, its strings and its closing zero(s).
    void AppendTo(TableBuilder& table) const {
        table.AddRaw(bytes_[0], bytes_[1], static_cast<std::uint16_t>(bytes_[2] | bytes_[3] << 8),
                     std::vector<std::uint8_t>(bytes_.begin() + 4, bytes_.end()), strings_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::string> strings_;
};

class SmbiosTableBuilder {
public:
    explicit SmbiosTableBuilder(std::uint8_t major = 2, std::uint8_t minor = 7) : major_(major), minor_(minor) {}
    SmbiosStructureBuilder& Add(std::uint8_t type, std::uint8_t length) {
        return structures_.emplace_back(type, length, next_handle_++);
    }
    // With a handle of the test's own, for tables whose structures point at each other.
    SmbiosStructureBuilder& Add(std::uint8_t type, std::uint8_t length, std::uint16_t handle) {
        return structures_.emplace_back(type, length, handle);
    }
    // Handle of the structure added n-th (from 0).
    std::uint16_t HandleOf(std::size_t n) const { return static_cast<std::uint16_t>(kFirstHandle + n); }

    std::vector<std::uint8_t> Raw() const {
        TableBuilder table;
        for (const auto& s : structures_) s.AppendTo(table);
        return table.End(0xFFFF).Raw(major_, minor_);
    }

private:
    static constexpr std::uint16_t kFirstHandle = 0x10;
    std::uint8_t major_, minor_;
    std::uint16_t next_handle_ = kFirstHandle;
    std::deque<SmbiosStructureBuilder> structures_;  // references from Add stay valid
};

}  // namespace bw::testing
