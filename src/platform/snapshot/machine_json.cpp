// machine.json's schema: what each field holds, read through the bounded JSON reader and written
// back. Every field is optional; a field that is present must have the right type and range.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/hex.h"
#include "platform/snapshot/json_reader.h"
#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using json_reading::JsonReader;
using json_reading::Node;

// MachineJsonText writes this as "format"; ParseMachineJson compares it only when the member is
// present, so a file without "format" is still accepted.
constexpr std::string_view kFormatName = "brindlewox-snapshot";
// Version 1: a machine as Windows answers, texts as bytes; version 2: a machine that answers in its
// own terms, texts in UTF-8.
constexpr int kFormatVersion = 1, kAnswersVersion = 2;
// Holds in both directions: ReadDisk asks for exactly 1024 hexadecimal digits, and MachineJsonText
// throws on an IDENTIFY answer of any other length.
constexpr std::size_t kIdentifyBytes = 512;
// Inclusive: drives 0 to 15 are accepted and 16 is refused.
constexpr unsigned kMaxDrive = 15;
// ---------------------------------------------------------------------------------------------
// Reading

platform::LocaleFormat ReadLocale(const JsonReader& r, const Node& node) {
    // RequireObject refuses a member it does not list, so a misspelled name fails instead of being
    // dropped silently. A new field therefore needs an entry in this list as well as a line that
    // reads it.
    r.RequireObject(node, {"short_date", "decimal", "thousand"});
    platform::LocaleFormat locale;
    // A member that is absent or null leaves the default that LocaleFormat gives it.
    if (auto n = r.Find(node, "short_date")) locale.short_date = r.Bytes(*n);
    if (auto n = r.Find(node, "decimal")) locale.decimal = r.Bytes(*n);
    if (auto n = r.Find(node, "thousand")) locale.thousand = r.Bytes(*n);
    return locale;
}

// Fields that share a fate are grouped: the version fields make one optional record, the "linux"
// object another, and the rest stand alone with OsRecord's defaults.
OsRecord ReadOs(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"platform_id", "extended", "major", "minor", "build", "service_pack", "suite_mask",
                           "product_type", "architecture", "metrics", "ver_output", "comspec", "wine", "linux"});
    constexpr std::uint64_t k32 = 0xFFFFFFFFu;
    OsRecord os;
    // The version record exists when any of its fields is given: a failed version query has none.
    platform::VersionRecord v;
    bool any_version = false;
    // Looks a field up like Find and also remembers that one was there. A null counts as absent:
    // {"major": null} leaves the version empty, while {"major": 4} yields a record with major 4
    // and defaults for the rest. Fields outside the version record must go through r.Find instead,
    // or they would bring a version record into being.
    const auto field = [&](std::string_view key) {
        auto n = r.Find(node, key);
        any_version = any_version || n.has_value();
        return n;
    };
    if (auto n = field("platform_id")) v.platform_id = static_cast<std::uint32_t>(r.Unsigned(*n, k32));
    if (auto n = field("extended")) v.extended = r.Bool(*n);
    if (auto n = field("major")) v.major = static_cast<std::uint32_t>(r.Unsigned(*n, k32));
    if (auto n = field("minor")) v.minor = static_cast<std::uint32_t>(r.Unsigned(*n, k32));
    if (auto n = field("build")) v.build = static_cast<std::uint32_t>(r.Unsigned(*n, k32));
    if (auto n = field("service_pack")) v.service_pack = r.Bytes(*n);
    if (auto n = field("suite_mask")) v.suite_mask = static_cast<std::uint16_t>(r.Unsigned(*n, 0xFFFF));
    if (auto n = field("product_type")) v.product_type = static_cast<std::uint8_t>(r.Unsigned(*n, 0xFF));
    if (any_version) os.version = v;

    // Read through r.Find and not field(): an architecture alone does not mean that the version
    // query succeeded.
    if (auto n = r.Find(node, "architecture"))
        os.architecture = static_cast<std::uint16_t>(r.Unsigned(*n, 0xFFFF));
    if (auto n = r.Find(node, "metrics")) {
        // The member names are metric numbers and not a fixed set, so only the type is checked
        // here and each name is checked in the loop.
        if (!n->value.is_object()) r.Fail(*n, std::string("expected an object, found ") + n->value.type_name());
        for (const auto& [key, value] : n->value.items()) {
            if (value.is_null()) continue;  // as if the entry were left out
            const Node entry = n->Member(key, value);
            // Nine digits at most keep std::stoi below in range: 999999999 fits a 32-bit int,
            // while a ten-digit key such as 9999999999 would make it throw std::out_of_range
            // instead of a SnapshotError that names the path.
            bool digits = !key.empty() && key.size() <= 9;
            for (char c : key) digits = digits && c >= '0' && c <= '9';
            if (!digits) r.Fail(entry, "metric index must be a decimal number from 0 to 999999999");
            // The bounds are those of a 32-bit integer, so the cast to int loses nothing; negative
            // values are allowed.
            const auto metric = static_cast<int>(
                r.Signed(entry, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
            // Leading zeros pass the check, so "07" and "7" name the same index, and the entry
            // visited later is the one kept.
            os.metrics[std::stoi(key)] = metric;
        }
    }
    if (auto n = r.Find(node, "ver_output")) os.ver_output = r.Bytes(*n);
    // Left out, "comspec" stays true and "wine" stays false, the defaults in OsRecord.
    if (auto n = r.Find(node, "comspec")) os.comspec = r.Bool(*n);
    if (auto n = r.Find(node, "wine")) os.wine = r.Bool(*n);
    // The object's presence alone creates the release record: {} gives one with default texts,
    // whereas null or no member gives none.
    if (auto n = r.Find(node, "linux")) {
        r.RequireObject(*n, {"pretty_name", "machine", "kernel", "id", "version_id"});
        platform::LinuxRelease release;
        if (auto m = r.Find(*n, "pretty_name")) release.pretty_name = r.Bytes(*m);
        if (auto m = r.Find(*n, "machine")) release.machine = r.Bytes(*m);
        if (auto m = r.Find(*n, "kernel")) release.kernel = r.Bytes(*m);
        if (auto m = r.Find(*n, "id")) release.id = r.Bytes(*m);
        if (auto m = r.Find(*n, "version_id")) release.version_id = r.Bytes(*m);
        os.linux_release = release;
    }
    return os;
}

// Ties a registry type to its name in the file and to the way its value is stored. ReadRegValue
// looks entries up by name, RegValueJson by type.
struct RegTypeName {
    platform::RegType type;
    std::string_view name;
    bool text;  // "data" holds a text (else REG_DWORD's number or "hex" bytes)
};
// The one list of types a snapshot can hold. A type without an entry is refused by name on reading
// and makes RegValueJson throw on writing; the message in ReadRegValue spells the names out again
// and has to be kept in step.
constexpr std::array kRegTypes{
    RegTypeName{platform::RegType::Sz, "REG_SZ", true},
    RegTypeName{platform::RegType::ExpandSz, "REG_EXPAND_SZ", true},
    RegTypeName{platform::RegType::Dword, "REG_DWORD", false},
    RegTypeName{platform::RegType::MultiSz, "REG_MULTI_SZ", false},
    RegTypeName{platform::RegType::Binary, "REG_BINARY", false},
};

// The type decides which member carries the value, so it is resolved first. Exactly one of "data"
// and "hex" may be given; the wrong one is an error even beside the right one, so that a file
// cannot state two values for one entry.
platform::RegValue ReadRegValue(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"type", "data", "hex"});
    const auto type_node = r.Find(node, "type");
    if (!type_node) r.Fail(node, "missing field \"type\"");
    const std::string type_name = r.Bytes(*type_node);
    // Points into the constant table, so it stays valid after the loop; null afterwards means that
    // no name matched. The comparison is case-sensitive.
    const RegTypeName* type = nullptr;
    for (const auto& t : kRegTypes) {
        if (t.name == type_name) type = &t;
    }
    if (!type)
        r.Fail(*type_node, "unknown value type \"" + type_name +
                               "\" (REG_SZ, REG_EXPAND_SZ, REG_DWORD, REG_MULTI_SZ or REG_BINARY)");

    platform::RegValue value;
    value.type = type->type;
    const auto data = r.Find(node, "data");
    const auto hex = r.Find(node, "hex");
    if (type->type == platform::RegType::MultiSz || type->type == platform::RegType::Binary) {
        if (data) r.Fail(*data, type_name + " values keep their bytes in \"hex\"");
        if (!hex) r.Fail(node, "missing field \"hex\"");
        // No exact length is asked: an even number of digits of any size will do, and an empty
        // text gives a value of no bytes.
        value.data = r.HexBytes(*hex, std::nullopt);
        return value;
    }
    if (hex) r.Fail(*hex, type_name + " values keep their value in \"data\"");
    if (!data) r.Fail(node, "missing field \"data\"");
    if (type->text) {
        // The bytes are stored exactly as the text gives them, with no terminator added. Only
        // version 1 files may have a registry, so each code point is one byte here: U+00E9 becomes
        // the byte E9.
        const std::string bytes = r.Bytes(*data);
        value.data.assign(bytes.begin(), bytes.end());
    } else {
        const auto dword = static_cast<std::uint32_t>(r.Unsigned(*data, 0xFFFFFFFFu));
        // Stores the number with its lowest byte first, whatever the host's byte order: 0x12345678
        // becomes 78 56 34 12. RegValueJson puts it together again in the opposite direction.
        for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<std::uint8_t>(dword >> shift));
    }
    return value;
}

// Adds to out.registry directly. The map's keys are the paths with the "HKLM\" prefix cut off;
// MachineJsonText puts the prefix back.
void ReadRegistry(const JsonReader& r, const Node& node, MachineJson& out) {
    if (!node.value.is_object()) r.Fail(node, std::string("expected an object, found ") + node.value.type_name());
    constexpr std::string_view kHive = "HKLM\\";
    for (const auto& [key, values] : node.value.items()) {
        if (values.is_null()) continue;  // as if the key were not listed
        const Node key_node = node.Member(key, values);
        // A member name is a plain string and no Node, so it is decoded with Latin1 directly. The
        // node is built first so that a failure in the name itself can still be reported with its
        // path.
        const std::string path = r.Latin1(key_node, key);
        // The length test comes first: it makes sure that something follows the prefix and that
        // path[kHive.size()] exists. "HKLM\SOFTWARE" passes; "hklm\SOFTWARE", a bare "HKLM\" and a
        // path with a second backslash right after the prefix are refused.
        if (path.size() <= kHive.size() || path.compare(0, kHive.size(), kHive) != 0 || path[kHive.size()] == '\\')
            r.Fail(key_node, "key must be written HKLM\\path");
        if (!values.is_object()) r.Fail(key_node, std::string("expected an object, found ") + values.type_name());
        // Indexing creates the entry even when the object below it is empty, so a key without
        // values is still recorded as a key.
        auto& key_values = out.registry[path.substr(kHive.size())];
        for (const auto& [name, value] : values.items()) {
            if (value.is_null()) continue;
            const Node value_node = key_node.Member(name, value);
            // An empty value name is accepted and becomes an empty map key.
            key_values[r.Latin1(value_node, name)] = ReadRegValue(r, value_node);
        }
    }
}

// Used for version 1's "display" and for version 2's "video" alike. The modes keep the order of
// the file, and an empty array gives an empty list.
std::vector<platform::DisplayMode> ReadModes(const JsonReader& r, const Node& n) {
    if (!n.value.is_array()) r.Fail(n, std::string("expected an array, found ") + n.value.type_name());
    std::vector<platform::DisplayMode> modes;
    for (std::size_t i = 0; i < n.value.size(); ++i) {
        const Node mode = n.Element(i, n.value[i]);
        // The size has to be settled before elements 0 and 1 are taken, since indexing a constant
        // JSON array past its end is undefined. A null element is refused here: only members of
        // objects are read as left out when null.
        if (!mode.value.is_array() || mode.value.size() != 2) r.Fail(mode, "expected [width, height]");
        platform::DisplayMode m;
        m.width = static_cast<unsigned>(r.Unsigned(mode.Element(0, mode.value[0]), 0xFFFFFFFFu));
        m.height = static_cast<unsigned>(r.Unsigned(mode.Element(1, mode.value[1]), 0xFFFFFFFFu));
        modes.push_back(m);
    }
    return modes;
}

DisplayRecord ReadDisplay(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"adapter", "modes"});
    DisplayRecord display;
    // The adapter stays empty when the member is null or missing, which DisplayRecord takes as no
    // display device; an empty text is a device with an empty name.
    if (auto n = r.Find(node, "adapter")) display.adapter = r.Bytes(*n);
    if (auto n = r.Find(node, "modes")) display.modes = ReadModes(r, *n);
    return display;
}

// Version 2's answers; its texts are UTF-8.
AnswersRecord ReadAnswers(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"firmware", "install_time", "video", "disks"});
    AnswersRecord answers;
    // Reads an optional text and labels it UTF-8. The label is true only because the caller passes
    // a reader made with utf8_texts, whose Bytes returns the text unchanged; a Latin-1 reader
    // would give single bytes under the wrong label.
    const auto text = [&](const Node& parent, std::string_view key) -> std::optional<platform::MachineText> {
        auto n = r.Find(parent, key);
        if (!n) return std::nullopt;
        return platform::MachineText{r.Bytes(*n), platform::TextEncoding::Utf8};
    };
    if (auto n = r.Find(node, "firmware")) {
        r.RequireObject(*n, {"vendor", "version", "release_date"});
        // Set whenever the object is there, even as {}: the identity is then named, with three
        // absent texts. That differs from no "firmware" member, which leaves it unnamed.
        answers.firmware.named = platform::FirmwareIdentity::Named{
            .vendor = text(*n, "vendor"), .version = text(*n, "version"), .release_date = text(*n, "release_date")};
    }
    // Capped at the signed 64-bit maximum although the field is unsigned, so the figure also fits
    // a signed 64-bit time.
    if (auto n = r.Find(node, "install_time")) answers.install_time = r.Unsigned(*n, std::numeric_limits<std::int64_t>::max());
    if (auto n = r.Find(node, "video")) {
        r.RequireObject(*n, {"adapter", "memory_bytes", "modes"});
        platform::VideoAdapter video;
        // The name is not optional in VideoAdapter, so it is assigned only when given; an absent
        // or null "adapter" does not undo the video record.
        if (auto name = text(*n, "adapter")) video.name = std::move(*name);
        if (auto m = r.Find(*n, "memory_bytes")) video.memory_bytes = r.Unsigned(*m, std::numeric_limits<std::uint64_t>::max());
        if (auto m = r.Find(*n, "modes")) video.modes = ReadModes(r, *m);
        answers.video = std::move(video);
    }
    if (auto n = r.Find(node, "disks")) {
        if (!n->value.is_array()) r.Fail(*n, std::string("expected an array, found ") + n->value.type_name());
        for (std::size_t i = 0; i < n->value.size(); ++i) {
            const Node entry = n->Element(i, n->value[i]);
            // A null entry fails here, as array elements do not go through Find.
            r.RequireObject(entry, {"drive", "device", "vendor", "model", "revision", "firmware", "serial", "size", "buffer"});
            platform::DiskAnswer disk;
            const auto drive = r.Find(entry, "drive");
            if (!drive) r.Fail(entry, "missing field \"drive\"");
            disk.drive = static_cast<unsigned>(r.Unsigned(*drive, kMaxDrive));
            // Drive numbers identify the entries, so each new one is compared with those already
            // taken. With drives 0 to 15 the list can hold 16 entries at most, which keeps the
            // scan short.
            for (const platform::DiskAnswer& earlier : answers.disks)
                if (earlier.drive == disk.drive) r.Fail(entry, "drive " + std::to_string(disk.drive) + " is listed twice");
            if (auto m = r.Find(entry, "device")) disk.device = r.Bytes(*m);
            disk.vendor = text(entry, "vendor");
            if (auto model = text(entry, "model")) disk.model = std::move(*model);
            disk.revision = text(entry, "revision");
            disk.firmware = text(entry, "firmware");
            disk.serial = text(entry, "serial");
            if (auto m = r.Find(entry, "size"))
                disk.size_bytes = r.Signed(*m, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
            if (auto m = r.Find(entry, "buffer")) disk.buffer_bytes = r.Unsigned(*m, std::numeric_limits<std::uint64_t>::max());
            answers.disks.push_back(std::move(disk));
        }
    }
    return answers;
}

// An empty object still gives a record, with 0 bytes and extended false; only a missing or null
// "memory" leaves MachineJson::memory empty.
MemoryRecord ReadMemory(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"total_physical", "extended"});
    MemoryRecord memory;
    if (auto n = r.Find(node, "total_physical"))
        memory.total_physical = r.Unsigned(*n, std::numeric_limits<std::uint64_t>::max());
    if (auto n = r.Find(node, "extended")) memory.extended = r.Bool(*n);
    return memory;
}

// As many logical processors as a platform can report (the count is apart from the processors the
// program pins, which are at most 32).
constexpr std::int64_t kMaxProcessors = std::numeric_limits<std::uint32_t>::max();
// A clock a thousand times any processor's: the simulated time-stamp counter stays far inside 64
// bits for any run.
constexpr double kMaxClockMhz = 1'000'000;

ProcessorsRecord ReadProcessors(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"count", "clock_mhz"});
    ProcessorsRecord processors;
    // Starts at 1, so a count of 0 is refused; a missing one keeps the default of 1. The upper
    // bound is the 32-bit maximum, so the cast does not cut the number.
    if (auto n = r.Find(node, "count")) processors.count = static_cast<unsigned>(r.Signed(*n, 1, kMaxProcessors));
    // Fractions are allowed and both ends count as in range; 0 is also the default when the member
    // is missing.
    if (auto n = r.Find(node, "clock_mhz")) processors.clock_mhz = r.Number(*n, kMaxClockMhz);
    return processors;
}

// The kernel's figures of one package; a kernel counts its processors in 16 bits at most.
constexpr std::uint64_t kMaxTopologyCount = 1u << 16;

platform::ProcessorTopology ReadProcessorTopology(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"packages", "cores", "threads", "l1_kb", "l2_kb", "l3_kb", "base_mhz"});
    platform::ProcessorTopology t;
    // The two helpers leave a field at its default when the member is missing, and differ only in
    // their limit: 65536 for counts, the full 32 bits for cache sizes.
    const auto count = [&](std::string_view key, unsigned& field) {
        if (auto n = r.Find(node, key)) field = static_cast<unsigned>(r.Unsigned(*n, kMaxTopologyCount));
    };
    const auto kb = [&](std::string_view key, std::uint32_t& field) {
        if (auto n = r.Find(node, key)) field = static_cast<std::uint32_t>(r.Unsigned(*n, 0xFFFFFFFFu));
    };
    count("packages", t.packages);
    count("cores", t.cores);
    count("threads", t.threads);
    kb("l1_kb", t.l1_kb);
    kb("l2_kb", t.l2_kb);
    kb("l3_kb", t.l3_kb);
    if (auto n = r.Find(node, "base_mhz"))
        t.base_mhz = static_cast<std::uint32_t>(r.Signed(*n, 1, static_cast<std::int64_t>(kMaxClockMhz)));
    return t;
}

// Only "drive" is required. The other members may each be missing, which records that the query
// behind them gave no answer. Whether the drive occurs twice is checked by the caller, who holds
// the list.
DiskRecord ReadDisk(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"drive", "descriptor", "size", "identify"});
    DiskRecord disk;
    const auto drive = r.Find(node, "drive");
    if (!drive) r.Fail(node, "missing field \"drive\"");
    disk.drive = static_cast<unsigned>(r.Unsigned(*drive, kMaxDrive));
    // An object, even {}, means the storage query succeeded, possibly without any texts; null or
    // no member means it failed.
    if (auto n = r.Find(node, "descriptor")) {
        r.RequireObject(*n, {"removable", "vendor", "product", "revision", "serial"});
        StorageDescriptorTexts texts;
        if (auto m = r.Find(*n, "removable")) texts.removable = r.Bool(*m);
        if (auto m = r.Find(*n, "vendor")) texts.vendor = r.Bytes(*m);
        if (auto m = r.Find(*n, "product")) texts.product = r.Bytes(*m);
        if (auto m = r.Find(*n, "revision")) texts.revision = r.Bytes(*m);
        if (auto m = r.Find(*n, "serial")) texts.serial = r.Bytes(*m);
        disk.descriptor = texts;
    }
    if (auto n = r.Find(node, "size"))
        disk.size = r.Signed(*n, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    if (auto n = r.Find(node, "identify")) disk.identify = r.HexBytes(*n, kIdentifyBytes);
    return disk;
}

// Each member name is the linear address at which its bytes start. The result goes straight into
// out.rom.
void ReadRom(const JsonReader& r, const Node& node, MachineJson& out) {
    if (!node.value.is_object()) r.Fail(node, std::string("expected an object, found ") + node.value.type_name());
    for (const auto& [key, value] : node.value.items()) {
        if (value.is_null()) continue;  // as if the address were not listed
        const Node entry = node.Member(key, value);
        // Five digits at most are summed, so a long key is refused without its value wrapping.
        bool ok = key.size() == 5;
        std::uint32_t address = 0;
        for (std::size_t i = 0; ok && i < key.size(); ++i) {
            const char c = key[i];
            // Lower-case digits are refused, so an address has a single spelling. As the parser
            // rejects a member named twice, no entry can overwrite another in out.rom.
            ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
            // The test above leaves only digits and A to F, so comparing with '9' is enough to
            // tell them apart. "F0000" starts with 15 and is multiplied by 16 four times, giving
            // 983040; "FFFFF" gives the largest address, 1048575.
            if (ok) address = address * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
        if (!ok) r.Fail(entry, "ROM address must be five upper-case hexadecimal digits");
        // ROM contents appear in version 1 files only, so the reader maps each code point to one
        // byte.
        const std::string bytes = r.Bytes(entry);
        out.rom[address] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string Utf8OfBytes(std::string_view bytes) {
    // The inverse of JsonReader::Latin1: each byte is taken as the code point of the same number
    // and written in UTF-8.
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            // Code points 80 to FF need exactly two bytes: E9 becomes C3 (C0 with the top two
            // bits, 3) and A9 (80 with the low six bits, 29).
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

// Its result is valid UTF-8 for any input bytes, which matters because the JSON library's dump
// throws on a string that is not.
ordered_json BytesText(std::string_view bytes) { return Utf8OfBytes(bytes); }

// Two digits for each byte, with nothing between them, as JsonReader::HexBytes reads them.
std::string HexOf(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) base::AppendHexByte(out, b);
    return out;
}

// Writes the form that ReadRegValue accepts: "hex" for multi-string and binary values, "data" for
// the rest. The second argument serves only to name the value in an error.
ordered_json RegValueJson(const platform::RegValue& value, const std::string& where) {
    ordered_json out = ordered_json::object();
    for (const auto& t : kRegTypes) {
        if (t.type != value.type) continue;
        out["type"] = t.name;
        if (t.type == platform::RegType::MultiSz || t.type == platform::RegType::Binary) {
            out["hex"] = HexOf(value.data);
        } else if (t.text) {
            out["data"] = BytesText(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
        } else {
            // Checked before the loop below, which reads bytes 3 down to 0 and would otherwise run
            // past a shorter value.
            if (value.data.size() != 4) throw SnapshotError(where + ": REG_DWORD value is not 4 bytes long");
            std::uint32_t dword = 0;
            // Begins with the last byte, the highest one: 78 56 34 12 grows through 0x12, 0x1234
            // and 0x123456 to 0x12345678.
            for (int i = 3; i >= 0; --i) dword = (dword << 8) | value.data[static_cast<std::size_t>(i)];
            out["data"] = dword;
        }
        return out;
    }
    // Reached only when no table entry has this type; writing it under another name would change
    // the value's type on reading.
    throw SnapshotError(where + ": value type " + std::to_string(static_cast<std::uint32_t>(value.type)) +
                        " cannot be recorded");
}

// Five digits, because ReadRom refuses keys of any other length. The caller has to make sure that
// the address fits.
std::string RomAddress(std::uint32_t address) {
    return base::HexDigits(address, 5);
}

}  // namespace

// Works in two passes, because the version decides how texts are decoded: a first reader settles
// format and version and turns away the other version's members, then a second one, set up for
// that version, reads the rest. Any refusal leaves as a SnapshotError and no partial result is
// returned.
MachineJson ParseMachineJson(std::string_view text, const std::string& file_label) {
    // Nodes hold references into this document, so it has to outlive them all; what goes into the
    // result is copied out of it.
    const json document = json_reading::ParseBounded(text, file_label);
    const Node root{document, ""};
    MachineJson out;
    {
        const JsonReader first(file_label);
        // Lists the members of both versions together, since the version is not yet known; those
        // that belong to the other version are sorted out below.
        first.RequireObject(root, {"format", "version", "computer_name", "user_lcid", "locale", "os", "registry",
                                   "display", "memory", "processors", "processor_topology", "disks", "rom", "answers"});
        if (auto n = first.Find(root, "format"); n && first.Bytes(*n) != kFormatName)
            first.Fail(*n, "expected \"" + std::string(kFormatName) + "\"");
        if (auto n = first.Find(root, "version")) {
            // The wide limit lets an unknown version such as 3 reach the clearer message below
            // instead of a plain range error. Once it is known to be 1 or 2, the cast to int is
            // harmless.
            const auto version = first.Unsigned(*n, std::numeric_limits<std::uint32_t>::max());
            if (version != kFormatVersion && version != kAnswersVersion)
                first.Fail(*n, "snapshot version " + std::to_string(version) +
                                   " is not supported (this program reads versions 1 and 2)");
            // Without a "version" member the default of 1 stands, and the file is read as a
            // Windows machine.
            out.version = static_cast<int>(version);
        }
        // Each version holds what its machines answer: the Windows way, or their own.
        static constexpr std::string_view kWindowsWay[] = {"registry", "display", "rom", "disks"};
        static constexpr std::string_view kOwnTerms[] = {"answers"};
        // Chooses what the file may not hold: the Windows members in version 2, "answers" in
        // version 1. Version 2 has disks too, but inside "answers". A null member passes, since
        // Find treats it as left out.
        const std::span<const std::string_view> foreign =
            out.version == kAnswersVersion ? std::span<const std::string_view>(kWindowsWay) : std::span<const std::string_view>(kOwnTerms);
        for (std::string_view key : foreign)
            if (auto n = first.Find(root, key))
                first.Fail(*n, "a snapshot of version " + std::to_string(out.version) + " holds no " + std::string(key));
    }
    // From here on this reader must be used: in version 2 it returns texts as they are, where the
    // first one would refuse any character above U+00FF.
    const JsonReader r(file_label, out.version == kAnswersVersion);
    if (out.version == kAnswersVersion) {
        const auto n = r.Find(root, "answers");
        // A version 2 file without "answers" still gets an empty record. MachineJsonText tells the
        // versions apart by the presence of this record, so leaving it out would turn the machine
        // into version 1 when written back.
        out.answers = n ? ReadAnswers(r, *n) : AnswersRecord{};
    }
    if (auto n = r.Find(root, "computer_name")) out.computer_name = r.Bytes(*n);
    if (auto n = r.Find(root, "user_lcid")) out.user_lcid = static_cast<std::uint32_t>(r.Unsigned(*n, 0xFFFFFFFFu));
    if (auto n = r.Find(root, "locale")) out.locale = ReadLocale(r, *n);
    if (auto n = r.Find(root, "os")) out.os = ReadOs(r, *n);
    if (auto n = r.Find(root, "registry")) ReadRegistry(r, *n, out);
    if (auto n = r.Find(root, "display")) out.display = ReadDisplay(r, *n);
    if (auto n = r.Find(root, "memory")) out.memory = ReadMemory(r, *n);
    if (auto n = r.Find(root, "processors")) out.processors = ReadProcessors(r, *n);
    if (auto n = r.Find(root, "processor_topology")) out.processor_topology = ReadProcessorTopology(r, *n);
    if (auto n = r.Find(root, "disks")) {
        if (!n->value.is_array()) r.Fail(*n, std::string("expected an array, found ") + n->value.type_name());
        // Built apart and moved in at the end, so an empty array gives an empty list, which is
        // distinct from no "disks" member at all.
        std::vector<DiskRecord> disks;
        for (std::size_t i = 0; i < n->value.size(); ++i) {
            const Node entry = n->Element(i, n->value[i]);
            DiskRecord disk = ReadDisk(r, entry);
            for (const DiskRecord& earlier : disks) {
                if (earlier.drive == disk.drive)
                    r.Fail(entry, "drive " + std::to_string(disk.drive) + " is listed twice");
            }
            disks.push_back(std::move(disk));
        }
        out.disks = std::move(disks);
    }
    if (auto n = r.Find(root, "rom")) ReadRom(r, *n, out);
    return out;
}

// The counterpart of ParseMachineJson. Members appear in the order they are set here, as
// ordered_json keeps it. Absent parts are left out or written as null, which read back alike, and
// several checks throw a SnapshotError on values that the reader would refuse.
std::string MachineJsonText(const MachineJson& m) {
    // Version 2 writes its texts in the UTF-8 they are in; version 1 each byte as its code point.
    const bool utf8 = m.answers.has_value();
    const auto Text = [utf8](std::string_view bytes) {
        return utf8 ? ordered_json(platform::Utf8ToAnsi(bytes, platform::AnsiCodePage::Utf8)) : BytesText(bytes);
    };
    // Writes null for an absent text, which Find reads as absent again, while an empty text stays
    // "" and so remains a text.
    const auto NullableText = [&Text](const std::optional<std::string>& bytes) {
        return bytes ? Text(*bytes) : ordered_json(nullptr);
    };
    ordered_json root = ordered_json::object();
    root["format"] = kFormatName;
    root["version"] = utf8 ? kAnswersVersion : kFormatVersion;
    if (m.computer_name) root["computer_name"] = Text(*m.computer_name);
    if (m.user_lcid) root["user_lcid"] = *m.user_lcid;
    if (m.locale) {
        root["locale"] = {{"short_date", Text(m.locale->short_date)},
                          {"decimal", Text(m.locale->decimal)},
                          {"thousand", Text(m.locale->thousand)}};
    }
    if (m.os) {
        ordered_json os = ordered_json::object();
        // All eight fields are written even at their defaults, so the reader finds at least one of
        // them and restores the record.
        if (const auto& v = m.os->version) {
            os["platform_id"] = v->platform_id;
            os["extended"] = v->extended;
            os["major"] = v->major;
            os["minor"] = v->minor;
            os["build"] = v->build;
            os["service_pack"] = Text(v->service_pack);
            os["suite_mask"] = v->suite_mask;
            os["product_type"] = v->product_type;
        }
        if (m.os->architecture) os["architecture"] = *m.os->architecture;
        if (!m.os->metrics.empty()) {
            ordered_json metrics = ordered_json::object();
            for (const auto& [index, value] : m.os->metrics) metrics[std::to_string(index)] = value;
            os["metrics"] = metrics;
        }
        if (!utf8) {  // the command interpreter and Wine are Windows's
            // Null where the command gave no output to record.
            os["ver_output"] = NullableText(m.os->ver_output);
            os["comspec"] = m.os->comspec;
            os["wine"] = m.os->wine;
        }
        if (const auto& l = m.os->linux_release) {
            os["linux"] = {{"pretty_name", Text(l->pretty_name)},
                           {"machine", Text(l->machine)},
                           {"kernel", Text(l->kernel)}};
            if (utf8) {
                os["linux"]["id"] = Text(l->id);
                os["linux"]["version_id"] = Text(l->version_id);
            }
        }
        root["os"] = os;
    }
    if (!m.registry.empty()) {
        ordered_json registry = ordered_json::object();
        for (const auto& [path, values] : m.registry) {
            const std::string key = "HKLM\\" + path;
            ordered_json key_json = ordered_json::object();
            // Names and paths are bytes, so they go through Utf8OfBytes, which ReadRegistry undoes
            // with Latin1. The third argument is only for messages and keeps the raw bytes.
            for (const auto& [name, value] : values) key_json[Utf8OfBytes(name)] = RegValueJson(value, key + "\\" + name);
            registry[Utf8OfBytes(key)] = key_json;
        }
        root["registry"] = registry;
    }
    if (m.display) {
        ordered_json modes = ordered_json::array();
        // Two numbers in braces become an array, [width, height]; the JSON library makes an object
        // of a braced list only when its entries are pairs that start with a string.
        for (const auto& mode : m.display->modes) modes.push_back({mode.width, mode.height});
        root["display"] = {{"adapter", NullableText(m.display->adapter)}, {"modes", modes}};
    }
    if (const auto& a = m.answers) {
        ordered_json answers = ordered_json::object();
        // Only the bytes are written. The encoding has no member of its own, because ReadAnswers
        // labels each text UTF-8.
        const auto machine_text = [&Text](const std::optional<platform::MachineText>& t) {
            return t ? Text(t->bytes) : ordered_json(nullptr);
        };
        // An unnamed identity writes no "firmware" member at all. Writing an object of nulls
        // instead would come back as named.
        if (const auto& named = a->firmware.named) {
            answers["firmware"] = {{"vendor", machine_text(named->vendor)},
                                   {"version", machine_text(named->version)},
                                   {"release_date", machine_text(named->release_date)}};
        }
        answers["install_time"] = a->install_time ? ordered_json(*a->install_time) : ordered_json(nullptr);
        if (const auto& v = a->video) {
            ordered_json modes = ordered_json::array();
            for (const auto& mode : v->modes) modes.push_back({mode.width, mode.height});
            answers["video"] = {{"adapter", Text(v->name.bytes)},
                                {"memory_bytes", v->memory_bytes ? ordered_json(*v->memory_bytes) : ordered_json(nullptr)},
                                {"modes", modes}};
        } else {
            answers["video"] = nullptr;
        }
        ordered_json disks = ordered_json::array();
        for (const platform::DiskAnswer& d : a->disks) {
            // The same limit that ReadAnswers sets, applied here so that such a drive fails on
            // writing and not only when the file is read.
            if (d.drive > kMaxDrive) throw SnapshotError("drive " + std::to_string(d.drive) + " is beyond drive 15");
            disks.push_back({{"drive", d.drive},
                             {"device", Text(d.device)},
                             {"vendor", machine_text(d.vendor)},
                             {"model", Text(d.model.bytes)},
                             {"revision", machine_text(d.revision)},
                             {"firmware", machine_text(d.firmware)},
                             {"serial", machine_text(d.serial)},
                             {"size", d.size_bytes},
                             {"buffer", d.buffer_bytes}});
        }
        answers["disks"] = disks;
        root["answers"] = answers;
    }
    if (m.memory) root["memory"] = {{"total_physical", m.memory->total_physical}, {"extended", m.memory->extended}};
    if (m.processors) root["processors"] = {{"count", m.processors->count}, {"clock_mhz", m.processors->clock_mhz}};
    if (const auto& t = m.processor_topology) {
        root["processor_topology"] = {{"packages", t->packages}, {"cores", t->cores},   {"threads", t->threads},
                                      {"l1_kb", t->l1_kb},       {"l2_kb", t->l2_kb},   {"l3_kb", t->l3_kb},
                                      {"base_mhz", t->base_mhz ? ordered_json(*t->base_mhz) : ordered_json(nullptr)}};
    }
    // An empty list is written as [], so it reads back as a machine with no disks and not as one
    // without a disk record.
    if (m.disks) {
        ordered_json disks = ordered_json::array();
        for (const DiskRecord& d : *m.disks) {
            ordered_json disk = ordered_json::object();
            disk["drive"] = d.drive;
            if (d.descriptor) {
                disk["descriptor"] = {{"removable", d.descriptor->removable},
                                      {"vendor", NullableText(d.descriptor->vendor)},
                                      {"product", NullableText(d.descriptor->product)},
                                      {"revision", NullableText(d.descriptor->revision)},
                                      {"serial", NullableText(d.descriptor->serial)}};
            } else {
                // Null stands for the failed query; an object whose texts are all null stands for
                // one that succeeded without texts.
                disk["descriptor"] = nullptr;
            }
            disk["size"] = d.size ? ordered_json(*d.size) : ordered_json(nullptr);
            // ReadDisk accepts 512 bytes only, so another length is refused before it gets into a
            // file.
            if (d.identify && d.identify->size() != kIdentifyBytes)
                throw SnapshotError("drive " + std::to_string(d.drive) + ": IDENTIFY answer is not " +
                                    std::to_string(kIdentifyBytes) + " bytes long");
            disk["identify"] = d.identify ? ordered_json(HexOf(*d.identify)) : ordered_json(nullptr);
            disks.push_back(disk);
        }
        root["disks"] = disks;
    }
    if (!m.rom.empty()) {
        ordered_json rom = ordered_json::object();
        for (const auto& [address, bytes] : m.rom) {
            // FFFFF is the highest address that five digits can write; 100000 would need a sixth,
            // which ReadRom refuses.
            if (address > 0xFFFFF) throw SnapshotError("ROM address " + std::to_string(address) + " is beyond 1 MB");
            rom[RomAddress(address)] = BytesText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        root["rom"] = rom;
    }
    return root.dump(2) + "\n";
}

}  // namespace bw::snapshot
