// Hand-made SMBIOS tables for tests: structures with their formatted area and string set, framed
// in the raw-SMBIOS layout (calling method, version, DMI revision, length, table).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <deque>
#include <vector>

namespace bw::testing {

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
    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> out = bytes_;
        for (const auto& s : strings_) {
            out.insert(out.end(), s.begin(), s.end());
            out.push_back(0);
        }
        if (strings_.empty()) out.push_back(0);
        out.push_back(0);
        return out;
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
    // Handle of the structure added n-th (from 0).
    std::uint16_t HandleOf(std::size_t n) const { return static_cast<std::uint16_t>(kFirstHandle + n); }

    std::vector<std::uint8_t> Raw() const {
        std::vector<std::uint8_t> table;
        for (const auto& s : structures_) {
            auto b = s.Bytes();
            table.insert(table.end(), b.begin(), b.end());
        }
        SmbiosStructureBuilder end(127, 4, 0xFFFF);
        auto e = end.Bytes();
        table.insert(table.end(), e.begin(), e.end());
        std::vector<std::uint8_t> raw = {0, major_, minor_, 0};
        for (int i = 0; i < 4; ++i) raw.push_back(static_cast<std::uint8_t>(table.size() >> (8 * i)));
        raw.insert(raw.end(), table.begin(), table.end());
        return raw;
    }

private:
    static constexpr std::uint16_t kFirstHandle = 0x10;
    std::uint8_t major_, minor_;
    std::uint16_t next_handle_ = kFirstHandle;
    std::deque<SmbiosStructureBuilder> structures_;  // references from Add stay valid
};

}  // namespace bw::testing
