// Hand-made SMBIOS tables for the tests: structures with their formatted area and string set.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "platform/smbios_raw_block.h"

namespace bw::smbios::testing {

class TableBuilder {
public:
    // Formatted area = 4 header bytes + `fields`; then the strings, then the closing zero(s).
    TableBuilder& Add(std::uint8_t type, std::uint16_t handle, std::vector<std::uint8_t> fields,
                      std::initializer_list<std::string> strings = {}) {
        const auto length = static_cast<std::uint8_t>(4 + fields.size());
        return AddRaw(type, length, handle, std::move(fields), strings);
    }
    // With a header length of your own, which need not match the field bytes.
    TableBuilder& AddRaw(std::uint8_t type, std::uint8_t length, std::uint16_t handle,
                         std::vector<std::uint8_t> fields, std::initializer_list<std::string> strings = {}) {
        bytes_.insert(bytes_.end(), {type, length, static_cast<std::uint8_t>(handle),
                                     static_cast<std::uint8_t>(handle >> 8)});
        bytes_.insert(bytes_.end(), fields.begin(), fields.end());
        for (const std::string& s : strings) {
            bytes_.insert(bytes_.end(), s.begin(), s.end());
            bytes_.push_back(0);
        }
        if (strings.size() == 0) bytes_.push_back(0);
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

}  // namespace bw::smbios::testing
