/*
 * Turns a raw firmware block into a walked entry table, per-type index lists and typed records
 * that point at one another. The constructors check and cut the block, keep its first four bytes
 * and its table bytes, then hand over to Build. Build walks the table, sorts entry indices by
 * type, and makes and links the records from those lists. Counting and offset searches use the
 * same lists, so they find structures only after a build deeper than Walk.
 */
#include "smbios/smbios_reader.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "platform/smbios_source.h"
#include "platform/smbios_raw_block.h"

namespace bw::smbios {
namespace {

// Any exception ends here as an empty vector, which the constructor then treats as a block too
// short for its header.
std::vector<std::uint8_t> Acquire(platform::SmbiosSource& source) noexcept {
    try {
        if (auto raw = source.RawTable()) return std::move(*raw);
    } catch (...) {
        // No table: the report goes on without its SMBIOS lines.
    }
    return {};
}

// First record of each handle, in collection order.
template <class Record>
std::unordered_map<std::uint16_t, const Record*> FirstByHandle(const std::vector<Record>& records) {
    std::unordered_map<std::uint16_t, const Record*> map;
    map.reserve(records.size());
    // try_emplace leaves an existing key alone, so of two records with one handle the earlier
    // wins. The map points into the vector, which must not reallocate while those pointers are in
    // use.
    for (const Record& r : records) map.try_emplace(r.Handle(), &r);
    return map;
}

template <class Record>
const Record* Find(const std::unordered_map<std::uint16_t, const Record*>& map, std::uint16_t handle) {
    // Zero means no link, even if some structure carries handle 0.
    if (handle == 0) return nullptr;
    const auto it = map.find(handle);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

TSmbiosReader::TSmbiosReader() = default;

namespace {

// How many table bytes a block of `size` bytes whose header names `length` gives: as far as the
// block goes, cut to the length, and never more than a signed 32-bit offset reaches.
std::size_t TableBytes(std::size_t size, std::uint32_t length) {
    // The size must be at least the header size, or the unsigned subtraction wraps; both callers
    // check that first. With 100 bytes after the header, a length of 300 gives 100 and a length of
    // 60 gives 60.
    return std::min<std::size_t>(
        {size - platform::kRawHeaderSize, length, static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())});
}

}  // namespace

TSmbiosReader::TSmbiosReader(std::span<const std::uint8_t> raw_block, ReaderDepth depth) {
    if (raw_block.size() < platform::kRawHeaderSize) return;
    std::copy_n(raw_block.begin(), 4, header_.begin());
    const std::size_t take = TableBytes(raw_block.size(), ReadU32(raw_block, 4));
    block_.assign(raw_block.begin() + platform::kRawHeaderSize,
                  raw_block.begin() + static_cast<std::ptrdiff_t>(platform::kRawHeaderSize + take));
    Build(depth);
}

TSmbiosReader::TSmbiosReader(std::vector<std::uint8_t>&& raw_block, ReaderDepth depth) {
    if (raw_block.size() < platform::kRawHeaderSize) return;
    std::copy_n(raw_block.begin(), 4, header_.begin());
    // The length has to be read before the erase below overwrites the header.
    const std::size_t take = TableBytes(raw_block.size(), ReadU32(raw_block, 4));
    // The table moves down over the header within the same buffer.
    raw_block.erase(raw_block.begin(), raw_block.begin() + static_cast<std::ptrdiff_t>(platform::kRawHeaderSize));
    // This can only shrink the buffer, because the count never exceeds the bytes left after the
    // header.
    raw_block.resize(take);
    block_ = std::move(raw_block);
    Build(depth);
}

// The temporary vector selects the rvalue constructor, so the table is not copied.
TSmbiosReader::TSmbiosReader(platform::SmbiosSource& source, ReaderDepth depth) : TSmbiosReader(Acquire(source), depth) {}

std::string TSmbiosReader::SMBiosVersionText() const {
    return std::to_string(SMBIOSMajorVersion()) + "." + std::to_string(SMBIOSMinorVersion());
}

std::int32_t TSmbiosReader::CountStructures(std::uint8_t type) const {
    return static_cast<std::int32_t>(by_type_[type].size());
}

std::int32_t TSmbiosReader::NextStructureOffset(std::uint8_t type, std::int32_t after) const {
    // The walk records offsets in rising order, so each type's list is sorted by offset.
    const auto& list = by_type_[type];
    // Finds the first offset strictly greater than the given one. With offsets 0, 40 and 90, -1
    // gives 0, 40 gives 90, and 90 gives -1.
    const auto it = std::upper_bound(list.begin(), list.end(), after, [&](std::int32_t a, std::int32_t index) {
        return a < entries_[static_cast<std::size_t>(index)].offset;
    });
    return it == list.end() ? -1 : entries_[static_cast<std::size_t>(*it)].offset;
}

std::string_view TSmbiosReader::StructureString(std::int32_t offset, std::uint8_t number) const {
    return smbios::StructureString(block_, offset, number);
}

template <class Record>
void TSmbiosReader::Collect(std::vector<Record>& out) const {
    const auto& list = by_type_[Record::kType];
    out.reserve(list.size());
    for (std::int32_t index : list) out.emplace_back(block_, entries_[static_cast<std::size_t>(index)].offset);
}

void TSmbiosReader::Build(ReaderDepth depth) {
    entries_ = WalkTable(block_);
    // At this depth the entries are filled but the type lists stay empty, so CountStructures
    // returns 0.
    if (depth == ReaderDepth::Walk) return;
    std::array<std::size_t, 256> per_type{};
    for (const TSmbiosTableEntry& e : entries_) ++per_type[e.type];
    for (std::size_t type = 0; type < per_type.size(); ++type) by_type_[type].reserve(per_type[type]);
    // Rising indices keep each list in table order, which the binary search in NextStructureOffset
    // needs.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        by_type_[entries_[i].type].push_back(static_cast<std::int32_t>(i));

    if (const std::int32_t at = NextStructureOffset(TBiosInformation::kType, -1); at >= 0) bios_ = TBiosInformation(block_, at);
    if (const std::int32_t at = NextStructureOffset(TSystemInformation::kType, -1); at >= 0) system_ = TSystemInformation(block_, at);

    // Caches before processors and arrays before devices: the links look back at them.
    Collect(oem_strings_);
    Collect(base_boards_);
    Collect(enclosures_);
    Collect(caches_);
    Collect(processors_);
    {
        // The processors keep these pointers after the map is gone, so caches_ must not be
        // refilled or grown later.
        const auto caches = FirstByHandle(caches_);
        for (TProcessorInformation& p : processors_)
            p.LinkCaches(Find(caches, p.L1CacheHandle()), Find(caches, p.L2CacheHandle()),
                         Find(caches, p.L3CacheHandle()));
    }
    Collect(ports_);
    Collect(bios_languages_);
    Collect(system_conf_);
    Collect(memory_arrays_);
    Collect(memory_devices_);
    {
        // The same holds for memory_arrays_; a device whose handle matches no array gets nullptr.
        const auto arrays = FirstByHandle(memory_arrays_);
        for (TMemoryDeviceInformation& d : memory_devices_) d.LinkArray(Find(arrays, d.PhysicalMemoryArrayHandle()));
    }
    Collect(memory_modules_);
    Collect(group_associations_);
    Collect(batteries_);
    Collect(array_maps_);
    Collect(device_maps_);
    Collect(pointing_);
    Collect(voltage_probes_);
    Collect(cooling_);
    Collect(temperature_probes_);
    Collect(current_probes_);
    Collect(on_board_);
    Collect(memory_controllers_);
}

}  // namespace bw::smbios
