/*
 * Rebuilds SMBIOS structures from single text files and joins them into one raw block. For each
 * layout a zeroed area gets its header, then the field table decides which files are asked for and
 * where their values go. Texts are collected in table order and referred to by number, while bytes
 * and releases are written straight into the area. The structures follow each other under
 * consecutive handles, closed by an end-of-table structure.
 */
#include "platform/dmi_identity.h"

#include <charconv>

#include "platform/c_text.h"
#include "platform/smbios_raw_block.h"
#include "platform/smbios_string_set.h"

namespace bw::platform {
namespace {

// How a file's text stands in its structure: as a string of the string set, as one byte written
// in decimal ("%u"), or as a "major.minor" pair of bytes.
enum class Form { Text, Byte, Release };

struct Field {
    std::uint8_t type;
    std::uint8_t offset;
    Form form;
    std::string_view file;
};

// Where the kernel takes each identity file from.
constexpr Field kFields[] = {
    {0, 0x04, Form::Text, "bios_vendor"},
    {0, 0x05, Form::Text, "bios_version"},
    {0, 0x08, Form::Text, "bios_date"},
    {0, 0x14, Form::Release, "bios_release"},
    {0, 0x16, Form::Release, "ec_firmware_release"},
    {1, 0x04, Form::Text, "sys_vendor"},
    {1, 0x05, Form::Text, "product_name"},
    {1, 0x06, Form::Text, "product_version"},
    {1, 0x07, Form::Text, "product_serial"},
    {1, 0x19, Form::Text, "product_sku"},
    {1, 0x1A, Form::Text, "product_family"},
    {2, 0x04, Form::Text, "board_vendor"},
    {2, 0x05, Form::Text, "board_name"},
    {2, 0x06, Form::Text, "board_version"},
    {2, 0x07, Form::Text, "board_serial"},
    {2, 0x08, Form::Text, "board_asset_tag"},
    {3, 0x04, Form::Text, "chassis_vendor"},
    {3, 0x05, Form::Byte, "chassis_type"},
    {3, 0x06, Form::Text, "chassis_version"},
    {3, 0x07, Form::Text, "chassis_serial"},
    {3, 0x08, Form::Text, "chassis_asset_tag"},
};

// Each structure's formatted area reaches just past the last field a file can fill.
struct Layout {
    std::uint8_t type;
    std::uint8_t length;
};
// Type 0 ends with the release pair at 0x16 and 0x17, hence length 0x18; type 1 ends with the
// string number at 0x1A, hence 0x1B. A field added to kFields beyond these lengths would be
// written outside the area.
constexpr Layout kLayouts[] = {{0, 0x18}, {1, 0x1B}, {2, 0x09}, {3, 0x09}};

constexpr std::uint8_t kEndOfTable = 127;
constexpr std::uint8_t kNoRelease = 0xFF;

std::optional<std::uint8_t> DecimalByte(std::string_view s) {
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The digits must fill the whole text: "255" gives 255, while "256", "+5" and "5 " give
    // nothing.
    if (s.empty() || ec != std::errc{} || end != s.data() + s.size() || v > 0xFF) return std::nullopt;
    return static_cast<std::uint8_t>(v);
}

// The area must already have its formatted length, at least 4, and no strings yet, since its size
// becomes the length byte.
void PutHeader(std::vector<std::uint8_t>& area, std::uint8_t type, std::uint16_t handle) {
    area[0] = type;
    area[1] = static_cast<std::uint8_t>(area.size());
    area[2] = static_cast<std::uint8_t>(handle & 0xFF);
    area[3] = static_cast<std::uint8_t>(handle >> 8);
}

// One structure from its files; empty when none of them could be read.
std::optional<std::vector<std::uint8_t>> Structure(const Layout& layout, std::uint16_t handle,
                                                   const DmiIdentityFile& file) {
    std::vector<std::uint8_t> area(layout.length, 0);
    PutHeader(area, layout.type, handle);
    std::vector<std::string> strings;
    bool any = false;
    for (const Field& f : kFields) {
        if (f.type != layout.type) continue;
        // Set before the file is asked for, so a missing or malformed release does not read as the
        // area's 0.0.
        if (f.form == Form::Release) area[f.offset] = area[f.offset + 1] = kNoRelease;
        const auto text = file(f.file);
        if (!text) continue;
        // A file that could be read keeps the structure, even if its text is empty or no valid
        // number.
        any = true;
        const std::string_view t = UpToNul(*text);
        if (f.form == Form::Text) {
            if (t.empty()) continue;  // an empty string is string number 0
            strings.emplace_back(t);
            // Numbers start at 1 and skip absent texts: without a bios_vendor, bios_version
            // becomes string 1.
            area[f.offset] = static_cast<std::uint8_t>(strings.size());
        } else if (f.form == Form::Byte) {
            if (const auto v = DecimalByte(t)) area[f.offset] = *v;
        } else if (const auto dot = t.find('.'); dot != std::string_view::npos) {
            const auto major = DecimalByte(t.substr(0, dot)), minor = DecimalByte(t.substr(dot + 1));
            // Both halves or neither: "5.17" gives 5 and 17, "5.300" leaves both at 0xFF.
            if (major && minor) {
                area[f.offset] = *major;
                area[f.offset + 1] = *minor;
            }
        }
    }
    if (!any) return std::nullopt;
    AppendStringSet(area, strings);
    return area;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> RawBlockFromDmiIdentity(const DmiIdentityFile& file) {
    std::vector<std::uint8_t> table;
    std::uint16_t handle = 0;
    for (const Layout& layout : kLayouts)
        if (const auto s = Structure(layout, handle, file)) {
            table.insert(table.end(), s->begin(), s->end());
            // Counts only the structures made: when just the board files are missing, the chassis
            // gets handle 2.
            ++handle;
        }
    // Asked before the end structure is added, which would make the table non-empty in any case.
    if (table.empty()) return std::nullopt;
    std::vector<std::uint8_t> end(4, 0);
    PutHeader(end, kEndOfTable, handle);
    table.insert(table.end(), end.begin(), end.end());
    // Two NULs stand for the empty string set of the end structure.
    table.push_back(0);
    table.push_back(0);
    return MakeRawBlock(0, 0, 0, table);
}

}  // namespace bw::platform
