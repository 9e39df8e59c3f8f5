// Builds small raw-SMBIOS blocks for section tests: structures with a formatted area and strings.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <deque>
#include <vector>

namespace bw::test {

class SmbiosTableBuilder {
public:
    explicit SmbiosTableBuilder(std::uint8_t major = 3, std::uint8_t minor = 0)
        : major_(major), minor_(minor) {}

    // A structure of `length` formatted bytes (header included, zero-filled) and its strings.
    class Structure {
    public:
        Structure& U8(std::size_t off, std::uint8_t v) { At(off) = v; return *this; }
        Structure& U16(std::size_t off, std::uint16_t v) {
            At(off) = static_cast<std::uint8_t>(v);
            At(off + 1) = static_cast<std::uint8_t>(v >> 8);
            return *this;
        }
        // Stores the text as the next string and its number at `off`.
        Structure& Str(std::size_t off, const std::string& text) {
            strings_.push_back(text);
            return U8(off, static_cast<std::uint8_t>(strings_.size()));
        }

    private:
        friend class SmbiosTableBuilder;
        std::uint8_t& At(std::size_t off) { return bytes_.at(off); }
        std::vector<std::uint8_t> bytes_;
        std::vector<std::string> strings_;
    };

    Structure& Add(std::uint8_t type, std::uint8_t length, std::uint16_t handle) {
        Structure s;
        s.bytes_.assign(length, 0);
        s.bytes_[0] = type;
        s.bytes_[1] = length;
        s.bytes_[2] = static_cast<std::uint8_t>(handle);
        s.bytes_[3] = static_cast<std::uint8_t>(handle >> 8);
        structures_.push_back(std::move(s));
        return structures_.back();
    }

    // The raw-SMBIOS block: calling method, versions, DMI revision, table length, table.
    std::vector<std::uint8_t> Block() const {
        std::vector<std::uint8_t> table;
        for (const Structure& s : structures_) {
            table.insert(table.end(), s.bytes_.begin(), s.bytes_.end());
            for (const std::string& t : s.strings_) {
                table.insert(table.end(), t.begin(), t.end());
                table.push_back(0);
            }
            if (s.strings_.empty()) table.push_back(0);
            table.push_back(0);
        }
        const auto n = static_cast<std::uint32_t>(table.size());
        std::vector<std::uint8_t> block;
        block.reserve(8 + table.size());
        for (std::uint8_t b : {std::uint8_t{0}, major_, minor_, std::uint8_t{0}}) block.push_back(b);
        for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<std::uint8_t>(n >> shift));
        for (std::uint8_t b : table) block.push_back(b);
        return block;
    }

private:
    std::uint8_t major_, minor_;
    std::deque<Structure> structures_;  // stable references from Add
};

}  // namespace bw::test
