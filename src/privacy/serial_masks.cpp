#include "privacy/serial_masks.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/ascii.h"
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

// What the report and the listings read of each structure type, and nothing else, survives the
// filter: the header (type, length, handle) of every structure; of the types below the numbers and
// the string fields named (a serial number read masked); of every other type (OEM strings, system
// configuration, the management controller with its network addresses, the TPM, vendors' own types
// 128 to 255 ...) no string and no byte past the header. The other bytes of the formatted area
// read 0, the other strings are gone: UUIDs, SKU numbers, asset tags, families, BIOS texts.
// An offset or length of 0 ends a list.
struct KeptFields {
    std::uint8_t type;
    std::array<ByteRange, 5> numbers;
    std::array<std::uint8_t, 3> texts;
    std::uint8_t masked;
};

constexpr std::array<KeptFields, 11> kKept{{
    {1, {}, {0x04, 0x05, 0x06}, 0x07},                                                     // system
    {2, {}, {0x04, 0x05, 0x06}, 0x07},                                                     // board
    {3, {{{0x05, 1}}}, {0x06}, 0},                                                         // enclosure: type, version
    {4, {{{0x14, 2}, {0x16, 2}, {0x19, 1}, {0x1A, 6}, {0x23, 3}}}, {0x04}, 0x20},          // processor
    {5, {{{0x08, 1}, {0x0E, 1}}}, {}, 0},                                                  // memory controller
    {7, {{{0x09, 2}}}, {}, 0},                                                             // cache
    {9, {{{0x05, 3}}}, {0x04}, 0},                                                         // slot
    {16, {{{0x06, 1}, {0x07, 4}}}, {}, 0},                                                 // memory array
    {17, {{{0x04, 2}, {0x0A, 2}, {0x0C, 2}, {0x15, 2}, {0x1C, 4}}}, {0x10, 0x17, 0x1A}, 0x18},  // memory device
    {22, {{{0x09, 1}}}, {0x06}, 0},                                                        // battery: date, chemistry
    {0, {}, {}, 0},  // stands for every other type
}};

const KeptFields& KeptOf(std::uint8_t type) {
    for (const KeptFields& k : kKept)
        if (k.type == type) return k;
    return kKept.back();
}

constexpr std::size_t kHeaderSize = 4;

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

// The formatted area with only the kept numbers and string fields (their string numbers as they
// came); every other byte past the header 0.
std::vector<std::uint8_t> KeptArea(std::span<const std::uint8_t> s, std::size_t length, const KeptFields& k) {
    std::vector<std::uint8_t> out(length, 0);
    std::copy_n(s.begin(), std::min(kHeaderSize, length), out.begin());
    const auto keep = [&](std::size_t at, std::size_t n) {
        for (std::size_t i = at; i < at + n && i < length; ++i) out[i] = s[i];
    };
    for (const ByteRange& r : k.numbers)
        if (r.length != 0) keep(r.offset, r.length);
    for (std::uint8_t at : k.texts)
        if (at != 0) keep(at, 1);
    if (k.masked != 0) keep(k.masked, 1);
    return out;
}

// The text with the host names masked, as long as it was (the mask padded with blanks), for texts
// that must keep their place.
std::string HostNamesMaskedInPlace(const std::string& text, std::span<const std::string> host_names) {
    std::string shown = MaskHostNames(text, host_names);
    if (shown.size() > text.size()) shown.assign(text.size(), '-');
    shown.resize(text.size(), ' ');
    return shown;
}

// One structure: its formatted area of `length` bytes, then the string set up to `strings_end`
// (exclusive; the set's terminating NULs follow it in a well-formed structure).
std::vector<std::uint8_t> MaskStructure(std::span<const std::uint8_t> s, std::size_t length, std::size_t strings_end,
                                        bool terminated, std::span<const std::string> host_names) {
    if (length < kHeaderSize) {
        // Too short for any field: nothing of it is read, but the walk takes everything up to the
        // next double NUL as its strings. Those go blank, with no NUL, so the walk is the same.
        std::vector<std::uint8_t> out(s.begin(), s.end());
        for (std::size_t i = kHeaderSize; i < strings_end && i < out.size(); ++i) out[i] = ' ';
        return out;
    }
    const KeptFields& k = KeptOf(s[0]);
    std::vector<std::uint8_t> out = KeptArea(s, length, k);
    const std::vector<Piece> pieces = Strings(s, length, strings_end);
    const auto number_at = [&](std::uint8_t at) -> std::uint8_t { return at != 0 && at < length ? s[at] : 0; };
    const auto read_as_is = [&](std::size_t number) {
        return std::any_of(k.texts.begin(), k.texts.end(), [&](std::uint8_t at) { return number_at(at) == number; });
    };

    if (!terminated) {
        // A string set cut off by the end of the table: changed where it stands, its length kept.
        // Strings no field reads go blank; the serial is masked even where another field reads it.
        out.insert(out.end(), s.begin() + static_cast<std::ptrdiff_t>(length), s.end());
        const std::uint8_t serial = number_at(k.masked);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const std::size_t number = i + 1;
            const auto begin = out.begin() + static_cast<std::ptrdiff_t>(pieces[i].begin);
            const auto end = out.begin() + static_cast<std::ptrdiff_t>(pieces[i].end);
            const bool masked = number == serial && !IsBlank(s.subspan(pieces[i].begin, pieces[i].end - pieces[i].begin));
            if (!masked && read_as_is(number)) {
                const std::string shown = HostNamesMaskedInPlace(std::string(begin, end), host_names);
                std::copy(shown.begin(), shown.end(), begin);
                continue;
            }
            std::fill(begin, end, masked ? '-' : ' ');
        }
        return out;
    }

    // The set rebuilt of the strings read, renumbered in their order; a field pointing past the
    // set reads the empty text, as before.
    std::vector<std::string> texts;
    std::array<std::uint8_t, 256> renumbered{};
    const auto text_of = [&](std::size_t number) {
        const Piece& p = pieces[number - 1];
        return std::string(s.begin() + static_cast<std::ptrdiff_t>(p.begin), s.begin() + static_cast<std::ptrdiff_t>(p.end));
    };
    const auto add = [&](std::string text) {
        texts.push_back(std::move(text));
        return static_cast<std::uint8_t>(texts.size());
    };
    for (std::uint8_t at : k.texts) {
        const std::uint8_t number = number_at(at);
        if (number == 0) continue;
        // An empty string (a set that opens with a NUL) cannot stand in a rebuilt set; number 0
        // reads the same empty text.
        if (number > pieces.size() || pieces[number - 1].begin == pieces[number - 1].end) {
            out[at] = 0;
            continue;
        }
        if (renumbered[number] == 0) renumbered[number] = add(MaskHostNames(text_of(number), host_names));
        out[at] = renumbered[number];
    }
    if (const std::uint8_t number = number_at(k.masked); number != 0) {
        if (number > pieces.size() || pieces[number - 1].begin == pieces[number - 1].end) {
            out[k.masked] = 0;
        } else {
            const std::string serial = text_of(number);
            const bool blank = IsBlank(s.subspan(pieces[number - 1].begin, serial.size()));
            // A blank serial is kept (it says nothing); a serial that another field also shows gets
            // the mask as a string of its own.
            if (blank && renumbered[number] != 0) out[k.masked] = renumbered[number];
            else out[k.masked] = add(blank ? serial : std::string(kMask));
        }
    }
    platform::AppendStringSet(out, texts);
    return out;
}

std::vector<std::uint8_t> MaskTable(std::span<const std::uint8_t> t, std::span<const std::string> host_names) {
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
            const auto piece = MaskStructure(t.subspan(p), std::min(length, size - p), size - p, false, host_names);
            out.insert(out.end(), piece.begin(), piece.end());
            return out;
        }
        std::size_t q = formatted_end;
        while (q < size && !(at(q) == 0 && at(q + 1) == 0)) ++q;
        if (q + 2 > size) {  // the string set runs to the end of the table
            const auto piece = MaskStructure(t.subspan(p), length, size - p, false, host_names);
            out.insert(out.end(), piece.begin(), piece.end());
            return out;
        }
        const auto piece = MaskStructure(t.subspan(p, q + 2 - p), length, q - p, true, host_names);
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


}  // namespace

std::vector<std::uint8_t> MaskSmbiosBlock(std::span<const std::uint8_t> block, std::span<const std::string> host_names) {
    if (block.size() < kRawHeaderSize) return {block.begin(), block.end()};
    const std::uint32_t named = platform::ReadU32(block, 4);
    const auto table = block.subspan(kRawHeaderSize, std::min<std::size_t>(named, block.size() - kRawHeaderSize));
    const std::vector<std::uint8_t> masked = MaskTable(table, host_names);
    std::vector<std::uint8_t> out(block.begin(), block.begin() + kRawHeaderSize);
    const auto length = static_cast<std::uint32_t>(masked.size());
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    out.insert(out.end(), masked.begin(), masked.end());
    return out;
}

std::vector<std::uint8_t> MaskStorageDescriptor(std::span<const std::uint8_t> d, std::span<const std::string> host_names) {
    const std::uint32_t serial_at = platform::DescriptorField(d, platform::kSerialNumberOffset);
    const std::optional<std::string> serial = platform::RawDescriptorText(d, serial_at);
    const auto text = [&](std::size_t field) -> std::optional<std::string> {
        auto t = platform::RawDescriptorText(d, platform::DescriptorField(d, field));
        if (!t) return t;
        return MaskHostNames(*t, host_names);
    };
    const bool serial_says_nothing =
        !serial || (platform::DescriptorText(d, serial_at, true).empty() && IsHexOrBlank(*serial));
    const std::optional<std::string> vendor = text(platform::kVendorIdOffset), product = text(platform::kProductIdOffset),
                                     revision = text(platform::kProductRevisionOffset);
    const auto unchanged = [&](std::size_t field, const std::optional<std::string>& t) {
        return t == platform::RawDescriptorText(d, platform::DescriptorField(d, field));
    };
    if (serial_says_nothing && unchanged(platform::kVendorIdOffset, vendor) && unchanged(platform::kProductIdOffset, product) &&
        unchanged(platform::kProductRevisionOffset, revision))
        return {d.begin(), d.end()};
    const bool removable = d.size() > platform::kRemovableMediaOffset && d[platform::kRemovableMediaOffset] != 0;
    return platform::BuildDescriptor(removable, vendor, product, revision,
                                     serial_says_nothing ? serial : std::optional<std::string>(kMask));
}

std::vector<std::uint8_t> MaskIdentify(std::span<const std::uint8_t> identify, std::span<const std::string> host_names) {
    std::vector<std::uint8_t> in(identify.begin(), identify.end());
    if (in.size() < platform::kIdentifySize) in.resize(platform::kIdentifySize, 0);
    // Only the words the report reads survive, as of the firmware table: the configuration, the
    // serial (masked), the buffer size, the firmware and model texts, the sector counts and the
    // feature word that says which count holds, and the integrity word. The world wide name, the
    // media serial and everything else read 0.
    constexpr std::array<ByteRange, 7> kReadWords{{{0, 1}, {10, 10}, {21, 1}, {23, 24}, {60, 2}, {83, 1}, {100, 4}}};
    std::vector<std::uint8_t> out(platform::kIdentifySize, 0);
    for (const ByteRange& r : kReadWords)
        std::copy_n(in.begin() + 2 * r.offset, 2 * r.length, out.begin() + 2 * r.offset);
    out[510] = in[510];
    // ATA strings hold the first character of each pair in the high byte.
    const auto ata_text = [&](std::size_t first, std::size_t last) {
        std::string text;
        for (std::size_t w = first; w <= last; ++w) text += {static_cast<char>(out[2 * w + 1]), static_cast<char>(out[2 * w])};
        return text;
    };
    const auto put_ata_text = [&](std::size_t first, std::string text) {
        for (std::size_t i = 0; i < text.size(); ++i) out[2 * first + (i ^ 1)] = static_cast<std::uint8_t>(text[i]);
    };
    constexpr std::size_t kSerialFirst = 10, kSerialLast = 19;
    const std::string serial = ata_text(kSerialFirst, kSerialLast);
    if (!std::all_of(serial.begin(), serial.end(), [](char b) { return b == 0 || b == ' '; })) {
        std::string mask(kMask);
        mask.resize(serial.size(), ' ');
        put_ata_text(kSerialFirst, mask);
    }
    for (const auto& [first, last] : {std::pair<std::size_t, std::size_t>{23, 26}, {27, 46}})  // firmware, model
        put_ata_text(first, HostNamesMaskedInPlace(ata_text(first, last), host_names));
    // Word 255: signature 0xA5 in the low byte, then the byte that makes all 512 bytes sum to zero.
    if (out[510] == 0xA5) {
        std::uint8_t sum = 0;
        for (std::size_t i = 0; i < 511; ++i) sum = static_cast<std::uint8_t>(sum + out[i]);
        out[511] = static_cast<std::uint8_t>(-sum);
    }
    // The answer keeps its length: a short one cut as it came, anything past the 512 bytes read as 0.
    if (identify.size() != platform::kIdentifySize) out.resize(identify.size(), 0);
    return out;
}

std::string MaskComputerName(std::string_view name) { return name.empty() ? std::string() : std::string(kMask); }

namespace {

// The longest computer name Windows keeps; a longer host name is cut to it.
constexpr std::size_t kComputerNameLimit = 15;

// Letters and digits, and every byte above ASCII (a letter of the code page, or part of one).
bool IsWordByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80;
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (base::LowerAscii(a[i]) != base::LowerAscii(b[i])) return false;
    return true;
}

}  // namespace

std::string MaskHostNames(std::string_view text, std::span<const std::string> host_names) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool masked = false;
        if (i == 0 || !IsWordByte(text[i - 1])) {
            for (const std::string& name : host_names) {
                if (name.empty() || text.size() - i < name.size()) continue;
                std::size_t end = i + name.size();
                const bool continues = end < text.size() && IsWordByte(text[end]) && IsWordByte(name.back());
                if (continues && name.size() != kComputerNameLimit) continue;
                if (!SameIgnoringAsciiCase(text.substr(i, name.size()), name)) continue;
                // A computer name at its limit may be the host name cut short: the rest of its word goes too.
                while (end < text.size() && IsWordByte(text[end])) ++end;
                out += kMask;
                i = end;
                masked = true;
                break;
            }
        }
        if (!masked) out.push_back(text[i++]);
    }
    return out;
}

std::vector<std::string> HostNamesOf(std::string_view computer_name, std::string_view host_name) {
    std::vector<std::string> names;
    names.reserve(3);  // the host name, the computer name and the host name's first label
    const auto add = [&](std::string_view name) {
        // Longest first, so that a full name is masked whole rather than by its first label.
        if (name.empty()) return;
        for (const std::string& known : names)
            if (SameIgnoringAsciiCase(known, name)) return;
        names.emplace_back(name);
    };
    add(host_name);
    add(computer_name);
    add(host_name.substr(0, host_name.find('.')));
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return names;
}

}  // namespace bw::privacy
