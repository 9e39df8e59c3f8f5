// The records of one structure type made as they are read, from the reader's entry table: for a type
// a table may hold by the million (system slots), where a vector of records would be larger than the
// table itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <stdexcept>

#include "smbios/smbios_table.h"

namespace bw::smbios {

template <class Record>
class TRecordsView {
public:
    TRecordsView(std::span<const std::uint8_t> block, std::span<const TSmbiosTableEntry> entries,
                 std::span<const std::int32_t> indices)
        : block_(block), entries_(entries), indices_(indices) {}

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Record;
        using difference_type = std::ptrdiff_t;
        Iterator(const TRecordsView* view, std::size_t at) : view_(view), at_(at) {}
        Record operator*() const { return (*view_)[at_]; }
        Iterator& operator++() { return (++at_, *this); }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        const TRecordsView* view_;
        std::size_t at_;
    };

    std::size_t size() const { return indices_.size(); }
    bool empty() const { return indices_.empty(); }
    Record operator[](std::size_t i) const {
        return Record(block_, entries_[static_cast<std::size_t>(indices_[i])].offset);
    }
    Record at(std::size_t i) const {
        if (i >= size()) throw std::out_of_range("no such structure");
        return (*this)[i];
    }
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    std::span<const std::uint8_t> block_;
    std::span<const TSmbiosTableEntry> entries_;
    std::span<const std::int32_t> indices_;
};

}  // namespace bw::smbios
