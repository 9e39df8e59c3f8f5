#include "privacy/serial_masks.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/hex.h"
#include "platform/disks.h"
#include "platform/little_endian.h"
#include "platform/smbios_string_set.h"
#include "platform/storage_descriptor.h"

namespace bw::privacy {
namespace {

constexpr std::size_t kRawHeaderSize = 8;

struct ByteRange {
    std::uint8_t offset, length;
};

// Per structure type: the string fields that identify the unit, the other string fields (a masked
// string another field also points at is replaced by a new string rather than in place), and the
// number that identifies the unit. Offset 0 ends a list: it is never a field.
struct TypeFields {
    std::uint8_t type;
    std::array<std::uint8_t, 2> masked;
    std::array<std::uint8_t, 6> kept;
    ByteRange zeroed;
};

constexpr std::array<TypeFields, 7> kTypes{{
    {1, {0x07}, {0x04, 0x05, 0x06, 0x19, 0x1A}, {0x08, 16}},       // system: serial; UUID
    {2, {0x07, 0x08}, {0x04, 0x05, 0x06, 0x0A}, {}},              // board: serial, asset tag
    {3, {0x07, 0x08}, {0x04, 0x06}, {}},                          // enclosure: serial, asset tag; SKU below
    {4, {0x20, 0x21}, {0x04, 0x07, 0x10, 0x22}, {}},              // processor: serial, asset tag
    {17, {0x18, 0x19}, {0x10, 0x11, 0x17, 0x1A, 0x2B}, {}},       // memory device: serial, asset tag
    {22, {0x07}, {0x04, 0x05, 0x06, 0x08, 0x0E, 0x14}, {0x10, 2}}, // battery: serial; smart-battery serial
    {39, {0x08, 0x09}, {0x05, 0x06, 0x07, 0x0A, 0x0B}, {}},       // power supply: serial, asset tag
}};

const TypeFields* FieldsOf(std::uint8_t type) {
    for (const TypeFields& t : kTypes)
        if (t.type == type) return &t;
    return nullptr;
}

// Blank texts (only bytes of code 32 or less) say nothing and stay.
bool IsBlank(std::span<const std::uint8_t> text) {
    return std::all_of(text.begin(), text.end(), [](std::uint8_t c) { return c <= 0x20; });
}

struct Piece {
    std::size_t begin, end;  // within the structure's bytes
};

// The strings of a string set that starts at `from` and ends before `end` (the terminating NULs are
// not part of it), split at NULs.
std::vector<Piece> Strings(std::span<const std::uint8_t> s, std::size_t from, std::size_t end) {
    std::vector<Piece> pieces;
    if (from >= end) return pieces;
    std::size_t begin = from;
    for (std::size_t i = from; i <= end; ++i) {
        if (i == end || s[i] == 0) {
            pieces.push_back({begin, i});
            begin = i + 1;
        }
    }
    return pieces;
}

// The SKU number of an enclosure stands after its contained-element records.
std::optional<std::size_t> EnclosureSkuOffset(std::span<const std::uint8_t> s, std::size_t length) {
    if (length <= 0x15) return std::nullopt;
    return 0x15 + std::size_t{s[0x13]} * s[0x14];
}

bool IsKeptStringField(const TypeFields& f, std::span<const std::uint8_t> s, std::size_t length, std::uint8_t number,
                       std::size_t masked_at) {
    auto points_at = [&](std::size_t at) { return at != 0 && at != masked_at && at < length && s[at] == number; };
    if (std::any_of(f.kept.begin(), f.kept.end(), points_at)) return true;
    if (f.type == 3)
        if (auto sku = EnclosureSkuOffset(s, length)) return points_at(*sku);
    return false;
}

void ZeroIdentifiers(const TypeFields& f, std::span<std::uint8_t> s, std::size_t length) {
    const ByteRange r = f.zeroed;
    for (std::size_t i = r.offset; i < std::size_t{r.offset} + r.length && i < length && i < s.size(); ++i) s[i] = 0;
}

// One structure: its formatted area of `length` bytes, then the string set up to `strings_end`
// (exclusive; the set's terminating NULs follow it in a well-formed structure).
std::vector<std::uint8_t> MaskStructure(std::span<const std::uint8_t> s, std::size_t length, std::size_t strings_end,
                                        bool terminated) {
    std::vector<std::uint8_t> out(s.begin(), s.end());
    const TypeFields* f = length >= 4 ? FieldsOf(s[0]) : nullptr;
    if (f == nullptr) return out;
    ZeroIdentifiers(*f, out, length);
    const std::vector<Piece> pieces = Strings(s, length, strings_end);

    if (!terminated) {
        // A string set cut off by the end of the table: masked in place, its length kept.
        for (std::uint8_t at : f->masked) {
            if (at == 0 || at >= length || s[at] == 0 || s[at] > pieces.size()) continue;
            const Piece& p = pieces[s[at] - 1];
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(p.begin), out.begin() + static_cast<std::ptrdiff_t>(p.end), '-');
        }
        return out;
    }

    std::vector<std::string> texts;
    for (const Piece& p : pieces) texts.emplace_back(s.begin() + static_cast<std::ptrdiff_t>(p.begin), s.begin() + static_cast<std::ptrdiff_t>(p.end));
    std::optional<std::uint8_t> appended;
    for (std::uint8_t at : f->masked) {
        const std::uint8_t number = at != 0 && at < length ? s[at] : 0;
        if (number == 0 || number > pieces.size()) continue;  // the set as it came, not what was added
        const Piece& p = pieces[number - 1];
        if (IsBlank(s.subspan(p.begin, p.end - p.begin))) continue;
        if (texts[number - 1] == kMask) continue;  // masked already (a field pointing past the set may share it)
        if (!IsKeptStringField(*f, s, length, number, at)) {
            texts[number - 1] = std::string(kMask);
            continue;
        }
        // Another field shows the same text: the masked field gets a string of its own.
        if (!appended && texts.size() < 255) {
            texts.emplace_back(kMask);
            appended = static_cast<std::uint8_t>(texts.size());
        }
        out[at] = appended.value_or(0);
    }

    out.resize(length);
    platform::AppendStringSet(out, texts);
    return out;
}

std::vector<std::uint8_t> MaskTable(std::span<const std::uint8_t> t) {
    std::vector<std::uint8_t> out;
    out.reserve(t.size() + 64);
    const std::size_t size = t.size();
    auto at = [&](std::size_t i) -> std::uint8_t { return i < size ? t[i] : 0; };
    std::size_t p = 0;
    // The reader's walk, carried on past the end-of-table structure: what follows it is recorded too.
    while (p + 4 <= size) {
        const std::size_t length = t[p + 1];
        const std::size_t formatted_end = p + length;
        if (formatted_end + 1 > size) {  // the formatted area reaches the end: no strings follow
            const auto piece = MaskStructure(t.subspan(p), std::min(length, size - p), size - p, false);
            out.insert(out.end(), piece.begin(), piece.end());
            return out;
        }
        std::size_t q = formatted_end;
        while (q < size && !(at(q) == 0 && at(q + 1) == 0)) ++q;
        if (q + 2 > size) {  // the string set runs to the end of the table
            const auto piece = MaskStructure(t.subspan(p), length, size - p, false);
            out.insert(out.end(), piece.begin(), piece.end());
            return out;
        }
        const auto piece = MaskStructure(t.subspan(p, q + 2 - p), length, q - p, true);
        out.insert(out.end(), piece.begin(), piece.end());
        p = q + 2;
    }
    out.insert(out.end(), t.begin() + static_cast<std::ptrdiff_t>(p), t.end());
    return out;
}

// Clean hexadecimal digits and blanks: a driver's encoding whose decoding came out empty holds nothing.
bool IsHexOrBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) {
                           // No isxdigit: the C library's import is missing on the oldest systems.
                           return c == ' ' || base::HexDigitValue(c) >= 0;
                       });
}

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t word, std::uint16_t value) {
    bytes[2 * word] = static_cast<std::uint8_t>(value);
    bytes[2 * word + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::vector<std::uint8_t> MaskSmbiosBlock(std::span<const std::uint8_t> block) {
    if (block.size() < kRawHeaderSize) return {block.begin(), block.end()};
    const std::uint32_t named = platform::ReadU32(block, 4);
    const auto table = block.subspan(kRawHeaderSize, std::min<std::size_t>(named, block.size() - kRawHeaderSize));
    const std::vector<std::uint8_t> masked = MaskTable(table);
    std::vector<std::uint8_t> out(block.begin(), block.begin() + kRawHeaderSize);
    const auto length = static_cast<std::uint32_t>(masked.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    out.insert(out.end(), masked.begin(), masked.end());
    return out;
}

std::vector<std::uint8_t> MaskStorageDescriptor(std::span<const std::uint8_t> d) {
    const std::uint32_t serial_at = platform::DescriptorField(d, platform::kSerialNumberOffset);
    const std::optional<std::string> serial = platform::RawDescriptorText(d, serial_at);
    if (!serial) return {d.begin(), d.end()};
    if (platform::DescriptorText(d, serial_at, true).empty() && IsHexOrBlank(*serial)) return {d.begin(), d.end()};
    const auto text = [&](std::size_t field) { return platform::RawDescriptorText(d, platform::DescriptorField(d, field)); };
    const bool removable = d.size() > platform::kRemovableMediaOffset && d[platform::kRemovableMediaOffset] != 0;
    return platform::BuildDescriptor(removable, text(platform::kVendorIdOffset), text(platform::kProductIdOffset),
                                   text(platform::kProductRevisionOffset), std::string(kMask));
}

std::vector<std::uint8_t> MaskIdentify(std::span<const std::uint8_t> identify) {
    std::vector<std::uint8_t> out(identify.begin(), identify.end());
    if (out.size() < platform::kIdentifySize) out.resize(platform::kIdentifySize, 0);
    constexpr std::size_t kSerialFirst = 10, kSerialLast = 19;
    const auto serial = std::span(out).subspan(2 * kSerialFirst, 2 * (kSerialLast - kSerialFirst + 1));
    if (!std::all_of(serial.begin(), serial.end(), [](std::uint8_t b) { return b == 0 || b == ' '; })) {
        std::fill(serial.begin(), serial.end(), std::uint8_t{' '});
        // ATA strings hold the first character of each pair in the high byte.
        for (std::size_t i = 0; i < kMask.size(); ++i) serial[i ^ 1] = static_cast<std::uint8_t>(kMask[i]);
    }
    for (std::size_t w = 108; w <= 111; ++w) PutWord(out, w, 0);  // world wide name
    for (std::size_t w = 176; w <= 205; ++w) PutWord(out, w, 0);  // media serial number
    // Word 255: signature 0xA5 in the low byte, then the byte that makes all 512 bytes sum to zero.
    if (out[510] == 0xA5) {
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < 511; ++i) sum = static_cast<std::uint8_t>(sum + out[i]);
        out[511] = static_cast<std::uint8_t>(-sum);
    }
    if (identify.size() < platform::kIdentifySize) out.resize(identify.size());
    return out;
}

std::string MaskComputerName(std::string_view name) { return name.empty() ? std::string() : std::string(kMask); }

}  // namespace bw::privacy
