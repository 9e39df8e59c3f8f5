// machine.json: the validating reader and the writer. Every field is optional; a field that is present
// must have the right type and range, and every error names the file, the JSON path and the reason.
// Texts that stand for bytes use the Latin-1 mapping: code point N is byte N, for N up to 255.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/hex.h"
#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// MachineJsonText writes this name into the "format" member. On reading it is compared when the
// member is present; a file without it, or with null there, is accepted.
constexpr std::string_view kFormatName = "brindlewox-snapshot";
constexpr int kFormatVersion = 1;
// Counted in bytes, so the "identify" text must be exactly 1024 hexadecimal digits. The writer
// holds a recorded answer to the same length.
constexpr std::size_t kIdentifyBytes = 512;
// The highest drive number the reader takes, itself included: 0 to 15. MachineJsonText does not
// test it; a higher number comes to light when WriteSnapshot parses the text it is about to save.
constexpr unsigned kMaxDrive = 15;
// A recorded machine holds a few hundred values and keys. The document model costs tens of bytes
// for each, so this bounds what a hostile file can make the reader hold, whatever its size.
constexpr std::size_t kMaxJsonValues = std::size_t{1} << 16;
// Thrown from inside the parse callback, so that parsing stops at once instead of building the
// rest of the document. It carries nothing: ParseMachineJson catches it and words the message,
// since it knows the file label.
struct TooManyValues {};
// A member named twice in one object: the file is malformed (which of the two would count is a guess).
struct DuplicateKey {
    std::string path;
};

// ---------------------------------------------------------------------------------------------
// Reading

bool IsPlainName(std::string_view key) {
    // An empty name or one with a leading digit is not plain and gets the quoted form. This keeps
    // a member named by digits apart from an array element: os.metrics["0"] is a member,
    // display.modes[0] an element.
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

// The bracketed form for names that would blur a dotted path. Just the quote and the backslash are
// escaped, as in JSON: the key HKLM\Soft is shown as ["HKLM\\Soft"]. Other characters are copied
// unchanged.
std::string QuotedKey(std::string_view key) {
    std::string out = "[\"";
    for (char c : key) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"]";
}

// A value together with the way to it, so that an error found deep in the document can say where
// it is. The value is a reference into the parsed document, which must outlive the node; the path
// is an own copy, extended at each step down.
struct Node {
    const json& value;
    std::string path;

    // At the top level the path is empty and no dot is put in front: "os" first, then "os.major"
    // for its member. The child is passed in because callers already hold it from a lookup or a
    // loop.
    Node Member(std::string_view key, const json& child) const {
        std::string member = path;
        if (IsPlainName(key)) {
            if (!member.empty()) member += '.';
            member += key;
        } else {
            member += QuotedKey(key);
        }
        return {child, std::move(member)};
    }
    Node Element(std::size_t index, const json& child) const {
        std::string element = path;
        element += '[';
        element += std::to_string(index);
        element += ']';
        return {child, std::move(element)};
    }
};

// Typed access to nodes: a getter returns a value of the right type and range or leaves through
// Fail, so the Read functions need no error paths of their own. Its state is the file label alone,
// and one reader serves a whole document.
class JsonReader {
public:
    explicit JsonReader(const std::string& file) : file_(file) {}

    // Being noreturn, it can end a getter that must return a value, as in Unsigned. With an empty
    // path the message says "top level", for example "machine.json: top level: expected an object,
    // found array".
    [[noreturn]] void Fail(const Node& node, const std::string& reason) const {
        throw SnapshotError(file_ + ": " + (node.path.empty() ? std::string("top level") : node.path) + ": " +
                            reason);
    }

    // Call this before Find on the same node: the library's find on a value that is no object just
    // reports nothing found, so a wrongly typed section would otherwise read as one with all its
    // fields missing.
    void RequireObject(const Node& node, std::initializer_list<std::string_view> allowed) const {
        if (!node.value.is_object()) Fail(node, std::string("expected an object, found ") + node.value.type_name());
        for (const auto& [key, child] : node.value.items()) {
            bool known = false;
            for (std::string_view name : allowed) known = known || key == name;
            // Names are checked before any value is looked at, so a misspelt field is refused even
            // when its value is null.
            if (!known) Fail(node.Member(key, child), "unknown field");
        }
    }

    // The member, when present. A null member reads exactly as if it were left out: scripts and
    // other tools write their "none" as null. (Where the format gives null a meaning of its own —
    // no adapter, no descriptor, a text at offset 0, no size, no IDENTIFY answer — leaving the
    // member out means the same.)
    std::optional<Node> Find(const Node& node, std::string_view key) const {
        const auto it = node.value.find(key);
        if (it == node.value.end() || it->is_null()) return std::nullopt;
        return node.Member(key, *it);
    }

    std::string Bytes(const Node& node) const {
        if (!node.value.is_string()) Fail(node, std::string("expected a text, found ") + node.value.type_name());
        return Latin1(node, node.value.get_ref<const std::string&>());
    }

    // A key name is a byte text too.
    std::string Latin1(const Node& node, const std::string& utf8) const {
        // Each code point becomes one byte, so the result is never longer than the UTF-8 input and
        // the reservation is enough.
        std::string out;
        out.reserve(utf8.size());
        for (std::size_t i = 0; i < utf8.size();) {
            const auto b = static_cast<unsigned char>(utf8[i]);
            if (b < 0x80) {
                out.push_back(static_cast<char>(b));
                ++i;
                continue;
            }
            // The JSON parser has already checked the UTF-8; decode the code point for the message.
            std::uint32_t cp = 0;
            std::size_t length = 1;
            // The high bits of the lead byte give the length of the sequence, the low bits the
            // start of the code point. For C3 A9 the lead gives 3 and the length 2; the next byte
            // adds 0x29, so the code point is (3 << 6) | 0x29 = 0xE9, one byte.
            if ((b & 0xE0) == 0xC0) {
                cp = b & 0x1Fu;
                length = 2;
            } else if ((b & 0xF0) == 0xE0) {
                cp = b & 0x0Fu;
                length = 3;
            } else {
                // With the UTF-8 already checked, a lead byte that starts neither two nor three
                // bytes can only start four.
                cp = b & 0x07u;
                length = 4;
            }
            for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
            // Without this test the cast below would keep the low eight bits and change the text
            // silently: the euro sign, U+20AC, would turn into byte AC.
            if (cp > 0xFF) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
                Fail(node, std::string("character ") + code +
                               " stands for no byte (texts hold code points 0 to 255 only)");
            }
            out.push_back(static_cast<char>(cp));
            // Steps over the whole sequence, so that a continuation byte is not taken for a lead
            // byte on the next round.
            i += length;
        }
        return out;
    }

    bool Bool(const Node& node) const {
        if (!node.value.is_boolean()) Fail(node, std::string("expected true or false, found ") + node.value.type_name());
        return node.value.get<bool>();
    }

    // Takes whole numbers from 0 to max, both ends included. A number written with a fraction or
    // exponent is held as floating point and refused even when its value is whole, such as 5.0.
    std::uint64_t Unsigned(const Node& node, std::uint64_t max) const {
        const auto range = [&] {
            return "expected an integer from 0 to " + std::to_string(max);
        };
        // This test has to come first, because the library's is_number_integer is true for
        // unsigned values as well. What reaches that second test was written with a minus sign,
        // and the message can show its value as a signed number.
        if (node.value.is_number_unsigned()) {
            const auto v = node.value.get<std::uint64_t>();
            if (v > max) Fail(node, range() + ", found " + std::to_string(v));
            return v;
        }
        if (node.value.is_number_integer()) Fail(node, range() + ", found " + std::to_string(node.value.get<std::int64_t>()));
        Fail(node, range() + ", found " + Describe(node.value));
    }

    // Like Unsigned but with a lower bound too, which also serves fields that must be at least 1.
    // The caller's max must not be negative, since it is compared as an unsigned number below.
    std::int64_t Signed(const Node& node, std::int64_t min, std::int64_t max) const {
        const auto range = [&] {
            return "expected an integer from " + std::to_string(min) + " to " + std::to_string(max);
        };
        if (node.value.is_number_unsigned()) {
            const auto v = node.value.get<std::uint64_t>();
            // The comparison is made unsigned because v may lie above the largest signed 64-bit
            // number. A negative min must not be converted, it would become a huge number, and v
            // cannot be below it anyway. With min 1, a 0 in the file fails on the second half.
            if (v > static_cast<std::uint64_t>(max) || (min > 0 && v < static_cast<std::uint64_t>(min)))
                Fail(node, range() + ", found " + std::to_string(v));
            return static_cast<std::int64_t>(v);
        }
        if (node.value.is_number_integer()) {
            const auto v = node.value.get<std::int64_t>();
            if (v < min || v > max) Fail(node, range() + ", found " + std::to_string(v));
            return v;
        }
        Fail(node, range() + ", found " + Describe(node.value));
    }

    // Whole numbers are accepted as well as fractional ones and come back as a double. Zero and
    // max themselves are in range.
    double Number(const Node& node, double max) const {
        char range[64];
        std::snprintf(range, sizeof range, "expected a number from 0 to %.0f, found ", max);
        if (!node.value.is_number()) Fail(node, range + std::string(node.value.type_name()));
        const auto v = node.value.get<double>();
        // The figure as the file has it, in its shortest exact form: six digits would show
        // 1000000.5 as 1e+06, which reads as a figure in range.
        if (!(v >= 0 && v <= max)) Fail(node, range + node.value.dump());
        return v;
    }

    // exact_bytes is the wanted length of the result, so the text must have twice as many digits;
    // nullopt allows any even length, the empty text included.
    std::vector<std::uint8_t> HexBytes(const Node& node, std::optional<std::size_t> exact_bytes) const {
        if (!node.value.is_string())
            Fail(node, std::string("expected a text of hexadecimal digits, found ") + node.value.type_name());
        const auto& text = node.value.get_ref<const std::string&>();
        // The even length has to be settled before the loop, which reads the digits in pairs and
        // would step past the last one otherwise.
        if (text.size() % 2 != 0) Fail(node, "odd number of hexadecimal digits (" + std::to_string(text.size()) + ")");
        if (exact_bytes && text.size() != *exact_bytes * 2)
            Fail(node, "expected " + std::to_string(*exact_bytes * 2) + " hexadecimal digits, found " +
                           std::to_string(text.size()));
        std::vector<std::uint8_t> out;
        out.reserve(text.size() / 2);
        for (std::size_t i = 0; i < text.size(); i += 2) {
            const int hi = base::HexDigitValue(text[i]);
            const int lo = base::HexDigitValue(text[i + 1]);
            // Either digit may be the bad one; the position named is that of the first bad digit,
            // counted from 0. For a good pair such as 1F the byte is 1 * 16 + 15 = 31.
            if (hi < 0 || lo < 0)
                Fail(node, "not a hexadecimal digit at position " + std::to_string(hi < 0 ? i : i + 1));
            out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        return out;
    }

private:
    // The library's type name is "number" for whole and fractional values alike, so a fraction is
    // named apart; otherwise a message would ask for an integer and report a number.
    static std::string Describe(const json& value) {
        if (value.is_number_float()) return "a fractional number";
        return std::string("a ") + value.type_name();
    }

    std::string file_;
};

// Fields left out keep the defaults of LocaleFormat. An empty object still counts as a recorded
// locale, as the caller stores whatever this returns.
platform::LocaleFormat ReadLocale(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"short_date", "decimal", "thousand"});
    platform::LocaleFormat locale;
    if (auto n = r.Find(node, "short_date")) locale.short_date = r.Bytes(*n);
    if (auto n = r.Find(node, "decimal")) locale.decimal = r.Bytes(*n);
    if (auto n = r.Find(node, "thousand")) locale.thousand = r.Bytes(*n);
    return locale;
}

OsRecord ReadOs(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"platform_id", "extended", "major", "minor", "build", "service_pack", "suite_mask",
                           "product_type", "architecture", "metrics", "ver_output", "comspec", "wine", "linux"});
    constexpr std::uint64_t k32 = 0xFFFFFFFFu;
    OsRecord os;
    // The version record exists when any of its fields is given: a failed version query has none.
    platform::VersionRecord v;
    bool any_version = false;
    // Find with a note kept that a version field was there. A field read with r.Find directly,
    // such as "architecture", does not bring the version record into being.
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
    // One field is enough: a file giving just "build" yields a version record whose other fields
    // have their defaults. If the version fields are missing or null, os.version stays empty.
    if (any_version) os.version = v;

    if (auto n = r.Find(node, "architecture"))
        os.architecture = static_cast<std::uint16_t>(r.Unsigned(*n, 0xFFFF));
    if (auto n = r.Find(node, "metrics")) {
        if (!n->value.is_object()) r.Fail(*n, std::string("expected an object, found ") + n->value.type_name());
        for (const auto& [key, value] : n->value.items()) {
            if (value.is_null()) continue;  // as if the entry were left out
            const Node entry = n->Member(key, value);
            // Nine digits at most, so the largest index is 999999999 and std::stoi below cannot
            // overflow an int. The loop then rules out signs, spaces and letters, which stoi alone
            // would partly let through.
            bool digits = !key.empty() && key.size() <= 9;
            for (char c : key) digits = digits && c >= '0' && c <= '9';
            if (!digits) r.Fail(entry, "metric index must be a decimal number from 0 to 999999999");
            const auto metric = static_cast<int>(
                r.Signed(entry, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
            os.metrics[std::stoi(key)] = metric;
        }
    }
    if (auto n = r.Find(node, "ver_output")) os.ver_output = r.Bytes(*n);
    if (auto n = r.Find(node, "comspec")) os.comspec = r.Bool(*n);
    if (auto n = r.Find(node, "wine")) os.wine = r.Bool(*n);
    // The presence of the object is what counts: an empty one still gives a release record, with
    // default texts, while null or no member leaves linux_release empty.
    if (auto n = r.Find(node, "linux")) {
        r.RequireObject(*n, {"pretty_name", "machine", "kernel"});
        platform::LinuxRelease release;
        if (auto m = r.Find(*n, "pretty_name")) release.pretty_name = r.Bytes(*m);
        if (auto m = r.Find(*n, "machine")) release.machine = r.Bytes(*m);
        if (auto m = r.Find(*n, "kernel")) release.kernel = r.Bytes(*m);
        os.linux_release = release;
    }
    return os;
}

struct RegTypeName {
    platform::RegType type;
    std::string_view name;
    bool text;  // "data" holds a text (else REG_DWORD's number or "hex" bytes)
};
// One table for both directions: ReadRegValue looks a type up by name, RegValueJson by its value.
// A new row also needs a choice between "data" and "hex" in both functions, where the hex types
// are tested by name, and a place in the reader's message of known types.
constexpr std::array kRegTypes{
    RegTypeName{platform::RegType::Sz, "REG_SZ", true},
    RegTypeName{platform::RegType::ExpandSz, "REG_EXPAND_SZ", true},
    RegTypeName{platform::RegType::Dword, "REG_DWORD", false},
    RegTypeName{platform::RegType::MultiSz, "REG_MULTI_SZ", false},
    RegTypeName{platform::RegType::Binary, "REG_BINARY", false},
};

// The type is settled first because it decides which of the two other members must be there. A
// value in the wrong member is an error, not ignored, so a mistyped entry cannot pass as an empty
// one.
platform::RegValue ReadRegValue(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"type", "data", "hex"});
    const auto type_node = r.Find(node, "type");
    if (!type_node) r.Fail(node, "missing field \"type\"");
    const std::string type_name = r.Bytes(*type_node);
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
        value.data = r.HexBytes(*hex, std::nullopt);
        return value;
    }
    if (hex) r.Fail(*hex, type_name + " values keep their value in \"data\"");
    if (!data) r.Fail(node, "missing field \"data\"");
    if (type->text) {
        const std::string bytes = r.Bytes(*data);
        // The bytes are stored as the text gives them, with no terminator added; one that was
        // recorded appears in the text as code point 0.
        value.data.assign(bytes.begin(), bytes.end());
    } else {
        const auto dword = static_cast<std::uint32_t>(r.Unsigned(*data, 0xFFFFFFFFu));
        // Lowest byte first: 0x12345678 is stored as 78 56 34 12. RegValueJson puts the number
        // together again in the same order.
        for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<std::uint8_t>(dword >> shift));
    }
    return value;
}

// Fills out.registry directly, with the hive prefix taken off: HKLM\Soft\A is filed under Soft\A.
// MachineJsonText adds the prefix again. The prefix must be written in exactly this case.
void ReadRegistry(const JsonReader& r, const Node& node, MachineJson& out) {
    if (!node.value.is_object()) r.Fail(node, std::string("expected an object, found ") + node.value.type_name());
    constexpr std::string_view kHive = "HKLM\\";
    for (const auto& [key, values] : node.value.items()) {
        if (values.is_null()) continue;  // as if the key were not listed
        const Node key_node = node.Member(key, values);
        const std::string path = r.Latin1(key_node, key);
        if (path.size() <= kHive.size() || path.compare(0, kHive.size(), kHive) != 0 || path[kHive.size()] == '\\')
            r.Fail(key_node, "key must be written HKLM\\path");
        if (!values.is_object()) r.Fail(key_node, std::string("expected an object, found ") + values.type_name());
        // The entry is made before any value is read, so a key listed with an empty object is kept
        // as a key without values, distinct from a key that is not listed.
        auto& key_values = out.registry[path.substr(kHive.size())];
        for (const auto& [name, value] : values.items()) {
            if (value.is_null()) continue;
            const Node value_node = key_node.Member(name, value);
            // Names are converted from UTF-8 like texts, so that lookups work on bytes. No other
            // rule is put on them, and an empty name is kept.
            key_values[r.Latin1(value_node, name)] = ReadRegValue(r, value_node);
        }
    }
}

DisplayRecord ReadDisplay(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"adapter", "modes"});
    DisplayRecord display;
    if (auto n = r.Find(node, "adapter")) display.adapter = r.Bytes(*n);
    if (auto n = r.Find(node, "modes")) {
        if (!n->value.is_array()) r.Fail(*n, std::string("expected an array, found ") + n->value.type_name());
        for (std::size_t i = 0; i < n->value.size(); ++i) {
            const Node mode = n->Element(i, n->value[i]);
            // Both halves are needed before elements 0 and 1 are read: an object with two members
            // also has size 2, and indexing past the end of a constant array is not checked by the
            // library. [1024, 768] is width 1024, height 768.
            if (!mode.value.is_array() || mode.value.size() != 2) r.Fail(mode, "expected [width, height]");
            platform::DisplayMode m;
            m.width = static_cast<unsigned>(r.Unsigned(mode.Element(0, mode.value[0]), 0xFFFFFFFFu));
            m.height = static_cast<unsigned>(r.Unsigned(mode.Element(1, mode.value[1]), 0xFFFFFFFFu));
            display.modes.push_back(m);
        }
    }
    return display;
}

MemoryRecord ReadMemory(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"total_physical", "extended"});
    MemoryRecord memory;
    // The limit is the whole 64-bit range, so this fails on type or sign, not on size. A number
    // beyond that range is held by the parser as floating point and refused as such.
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

// The count goes through Signed for its lower bound: a machine with 0 processors is refused, and
// the upper limit fits the signed type. The clock may be 0.
ProcessorsRecord ReadProcessors(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"count", "clock_mhz"});
    ProcessorsRecord processors;
    if (auto n = r.Find(node, "count")) processors.count = static_cast<unsigned>(r.Signed(*n, 1, kMaxProcessors));
    if (auto n = r.Find(node, "clock_mhz")) processors.clock_mhz = r.Number(*n, kMaxClockMhz);
    return processors;
}

// The kernel's figures of one package; a kernel counts its processors in 16 bits at most.
constexpr std::uint64_t kMaxTopologyCount = 1u << 16;

platform::ProcessorTopology ReadProcessorTopology(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"packages", "cores", "threads", "l1_kb", "l2_kb", "l3_kb", "base_mhz"});
    platform::ProcessorTopology t;
    // Writes the field only when the member is there, so a missing figure keeps the default of
    // ProcessorTopology. 0 is accepted here, unlike for base_mhz.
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
    // At least 1: a clock that is not known is left out or null, which is also how MachineJsonText
    // writes it, rather than 0.
    if (auto n = r.Find(node, "base_mhz"))
        t.base_mhz = static_cast<std::uint32_t>(r.Signed(*n, 1, static_cast<std::int64_t>(kMaxClockMhz)));
    return t;
}

DiskRecord ReadDisk(const JsonReader& r, const Node& node) {
    r.RequireObject(node, {"drive", "descriptor", "size", "identify", "device"});
    DiskRecord disk;
    const auto drive = r.Find(node, "drive");
    if (!drive) r.Fail(node, "missing field \"drive\"");
    disk.drive = static_cast<unsigned>(r.Unsigned(*drive, kMaxDrive));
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
    if (auto n = r.Find(node, "device")) disk.device = r.Bytes(*n);
    return disk;
}

// Exactly five upper-case digits allow one spelling per address, so two keys cannot stand for the
// same one. The highest, FFFFF, is also the writer's limit.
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
            ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
            // The check above leaves digits and A to F, so one comparison picks the right base.
            // C8000 runs through 12, 200, 3200, 51200 and ends as 819200.
            if (ok) address = address * 16 + static_cast<std::uint32_t>(c <= '9' ? c - '0' : c - 'A' + 10);
        }
        if (!ok) r.Fail(entry, "ROM address must be five upper-case hexadecimal digits");
        const std::string bytes = r.Bytes(entry);
        out.rom[address] = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

std::string Utf8OfBytes(std::string_view bytes) {
    // The reverse of JsonReader::Latin1. It is needed before bytes go into the document, because
    // the library throws when it writes out a text that is not valid UTF-8.
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else {
            // A byte from 0x80 up needs two bytes in UTF-8: the top two bits go into the lead,
            // which is C2 or C3, the low six into the second. E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (b >> 6)));
            out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    return out;
}

ordered_json Text(std::string_view bytes) { return Utf8OfBytes(bytes); }

// An absent text is written as null rather than left out, so a reader of the file sees that it was
// not recorded. Find treats both the same, and an empty text stays distinct.
ordered_json NullableText(const std::optional<std::string>& bytes) {
    return bytes ? Text(*bytes) : ordered_json(nullptr);
}

std::string HexOf(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) base::AppendHexByte(out, b);
    return out;
}

// The mirror of ReadRegValue. The key and value name in where serve the error messages alone. A
// type outside the table ends in the throw at the bottom, as the format has no name for it.
ordered_json RegValueJson(const platform::RegValue& value, const std::string& where) {
    ordered_json out = ordered_json::object();
    for (const auto& t : kRegTypes) {
        if (t.type != value.type) continue;
        out["type"] = t.name;
        if (t.type == platform::RegType::MultiSz || t.type == platform::RegType::Binary) {
            out["hex"] = HexOf(value.data);
        } else if (t.text) {
            out["data"] = Text(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
        } else {
            // The loop below reads bytes 0 to 3, so any other length must be refused first; the
            // format has a plain number here and could not carry it.
            if (value.data.size() != 4) throw SnapshotError(where + ": REG_DWORD value is not 4 bytes long");
            std::uint32_t dword = 0;
            // From the last byte to the first, since the lowest is stored first: 78 56 34 12 gives
            // 0x12, 0x1234, 0x123456 and then 0x12345678.
            for (int i = 3; i >= 0; --i) dword = (dword << 8) | value.data[static_cast<std::size_t>(i)];
            out["data"] = dword;
        }
        return out;
    }
    throw SnapshotError(where + ": value type " + std::to_string(static_cast<std::uint32_t>(value.type)) +
                        " cannot be recorded");
}

// Five digits with leading zeros, the form ReadRom insists on. The caller has already refused
// addresses that need more.
std::string RomAddress(std::uint32_t address) {
    return base::HexDigits(address, 5);
}

// nlohmann's text leads with its error code and, for a syntax error, the position ("[json.exception.
// parse_error.101] parse error at line 1, column 10: syntax error while parsing value - invalid
// string: missing closing quote; last read: '"AB'"). The position is given apart; the reason stays
// whole.
// Where the parser stands, as a JSON path, and the member names each open object has had so far.
class ParsePosition {
public:
    // One parse event; throws DuplicateKey on a member named twice.
    void Event(json::parse_event_t event, const json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // The new object or array is itself an element of the array around it, so it is
                // counted there before its own frame goes on top.
                CountElement();
                frames_.push_back({event == json::parse_event_t::object_start, {}, {}, 0});
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case json::parse_event_t::key: {
                if (frames_.empty()) break;
                Frame& f = frames_.back();
                // Stored before the duplicate check, so that the path thrown ends in the repeated
                // name. The key event comes ahead of its value, so the name also holds for
                // whatever is nested in that value.
                f.key = parsed.get<std::string>();
                if (!f.keys.insert(f.key).second) throw DuplicateKey{Path()};
                break;
            }
            case json::parse_event_t::value:
                CountElement();
                break;
        }
    }

private:
    // One open object or array. The set of names lives as long as the object is open, so equal
    // names in different objects do not collide; the limit on values and keys bounds its size too.
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;      // object: the member being read
        std::size_t index;    // array: the elements begun so far
    };

    void CountElement() {
        // Members of an object are followed by name, so just arrays count. A value at the top
        // level has no frame around it.
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }

    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_) {
            if (f.object) {
                if (IsPlainName(f.key)) path += (path.empty() ? "" : ".") + f.key;
                else path += QuotedKey(f.key);
            } else {
                // The index is raised when an element begins, so the current one is one less. Path
                // is called on a key, whose object has already been counted in the array around
                // it, so the index is at least 1. A repeat in the second disk reads
                // disks[1].drive.
                path += "[" + std::to_string(f.index - 1) + "]";
            }
        }
        return path;
    }

    std::vector<Frame> frames_;
};

std::string JsonReason(const json::exception& e) {
    std::string_view what = e.what();
    if (what.starts_with("[json.exception.")) {
        if (const auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    if (what.starts_with("parse error")) {
        if (const auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    // The parser quotes the token it stopped in, which may be any length of the file: a message
    // (kept in logs) shows only its first bytes, control bytes as '?'.
    constexpr std::string_view kQuote = "; last read: '";
    constexpr std::size_t kQuotedBytes = 8;
    const auto quote = what.find(kQuote);
    if (quote == std::string_view::npos) return std::string(what);
    std::string_view token = what.substr(quote + kQuote.size());
    if (token.ends_with('\'')) token.remove_suffix(1);
    std::string out(what.substr(0, quote + kQuote.size()));
    for (const char c : token.substr(0, kQuotedBytes)) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
    return out + (token.size() > kQuotedBytes ? "...'" : "'");
}

}  // namespace

// First the syntax, size and repeated names are checked while parsing, then the fields, section by
// section. The first problem throws, so a caller gets a complete model or none. Sections missing
// from the file stay empty in the model.
MachineJson ParseMachineJson(std::string_view text, const std::string& file_label) {
    json document;
    try {
        // The counter and the position live outside the callback and are captured by reference,
        // because the library keeps the callback as a copyable function object and the state must
        // be one and the same throughout.
        std::size_t values = 0;
        ParsePosition position;
        const auto count = [&values, &position](int, json::parse_event_t event, json& parsed) {
            // End events are not counted, as their start already was. {"a": 1} counts three: the
            // object, the key and the number. The count is taken before the event is followed, so
            // the limit also covers what ParsePosition stores.
            if (event != json::parse_event_t::object_end && event != json::parse_event_t::array_end &&
                ++values > kMaxJsonValues)
                throw TooManyValues{};
            position.Event(event, parsed);
            return true;
        };
        document = json::parse(text.begin(), text.end(), count);
    } catch (const DuplicateKey& d) {
        throw SnapshotError(file_label + ": " + d.path + ": the member is named twice in one object");
    } catch (const TooManyValues&) {
        throw SnapshotError(file_label + ": more than " + std::to_string(kMaxJsonValues) +
                            " values and keys, far more than any machine holds");
    } catch (const json::parse_error& e) {
        // Handled ahead of json::exception, which is its base class and would catch it first; this
        // type alone carries the byte position.
        throw SnapshotError(file_label + ": not valid JSON at byte " + std::to_string(e.byte) + ": " +
                            JsonReason(e));
    } catch (const json::exception& e) {  // e.g. a number too large for any number type
        throw SnapshotError(file_label + ": not valid JSON: " + JsonReason(e));
    }

    const JsonReader r(file_label);
    // The empty path marks the top level. The nodes below refer into document, which lives to the
    // end of this function; the model receives copies.
    const Node root{document, ""};
    r.RequireObject(root, {"format", "version", "computer_name", "user_lcid", "locale", "os", "registry",
                           "display", "memory", "processors", "processor_topology", "disks", "rom"});
    MachineJson out;
    if (auto n = r.Find(root, "format"); n && r.Bytes(*n) != kFormatName)
        r.Fail(*n, "expected \"" + std::string(kFormatName) + "\"");
    if (auto n = r.Find(root, "version")) {
        // Read with a wide limit so that a newer version gets the message about versions below,
        // not one about a number out of range.
        const auto version = r.Unsigned(*n, std::numeric_limits<std::uint32_t>::max());
        if (version != kFormatVersion)
            r.Fail(*n, "snapshot version " + std::to_string(version) + " is not supported (this program reads version " +
                           std::to_string(kFormatVersion) + ")");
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
        // Collected apart and then stored as a whole, so an empty array gives a present but empty
        // list, which differs from no "disks" member.
        std::vector<DiskRecord> disks;
        for (std::size_t i = 0; i < n->value.size(); ++i) {
            const Node entry = n->Element(i, n->value[i]);
            DiskRecord disk = ReadDisk(r, entry);
            // A plain search is enough: drive numbers go from 0 to 15 and none may repeat, so the
            // list cannot grow beyond 16 entries.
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

std::string MachineJsonText(const MachineJson& m) {
    ordered_json root = ordered_json::object();
    root["format"] = kFormatName;
    root["version"] = kFormatVersion;
    if (m.computer_name) root["computer_name"] = Text(*m.computer_name);
    if (m.user_lcid) root["user_lcid"] = *m.user_lcid;
    if (m.locale) {
        root["locale"] = {{"short_date", Text(m.locale->short_date)},
                          {"decimal", Text(m.locale->decimal)},
                          {"thousand", Text(m.locale->thousand)}};
    }
    if (m.os) {
        ordered_json os = ordered_json::object();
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
        os["ver_output"] = NullableText(m.os->ver_output);
        os["comspec"] = m.os->comspec;
        os["wine"] = m.os->wine;
        if (const auto& l = m.os->linux_release) {
            os["linux"] = {{"pretty_name", Text(l->pretty_name)},
                           {"machine", Text(l->machine)},
                           {"kernel", Text(l->kernel)}};
        }
        root["os"] = os;
    }
    if (!m.registry.empty()) {
        ordered_json registry = ordered_json::object();
        for (const auto& [path, values] : m.registry) {
            const std::string key = "HKLM\\" + path;
            ordered_json key_json = ordered_json::object();
            for (const auto& [name, value] : values) key_json[Utf8OfBytes(name)] = RegValueJson(value, key + "\\" + name);
            registry[Utf8OfBytes(key)] = key_json;
        }
        root["registry"] = registry;
    }
    if (m.display) {
        ordered_json modes = ordered_json::array();
        for (const auto& mode : m.display->modes) modes.push_back({mode.width, mode.height});
        root["display"] = {{"adapter", NullableText(m.display->adapter)}, {"modes", modes}};
    }
    if (m.memory) root["memory"] = {{"total_physical", m.memory->total_physical}, {"extended", m.memory->extended}};
    if (m.processors) root["processors"] = {{"count", m.processors->count}, {"clock_mhz", m.processors->clock_mhz}};
    if (const auto& t = m.processor_topology) {
        root["processor_topology"] = {{"packages", t->packages}, {"cores", t->cores},   {"threads", t->threads},
                                      {"l1_kb", t->l1_kb},       {"l2_kb", t->l2_kb},   {"l3_kb", t->l3_kb},
                                      {"base_mhz", t->base_mhz ? ordered_json(*t->base_mhz) : ordered_json(nullptr)}};
    }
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
                disk["descriptor"] = nullptr;
            }
            disk["size"] = d.size ? ordered_json(*d.size) : ordered_json(nullptr);
            if (d.identify && d.identify->size() != kIdentifyBytes)
                throw SnapshotError("drive " + std::to_string(d.drive) + ": IDENTIFY answer is not " +
                                    std::to_string(kIdentifyBytes) + " bytes long");
            disk["identify"] = d.identify ? ordered_json(HexOf(*d.identify)) : ordered_json(nullptr);
            if (d.device) disk["device"] = Text(*d.device);
            disks.push_back(disk);
        }
        root["disks"] = disks;
    }
    if (!m.rom.empty()) {
        ordered_json rom = ordered_json::object();
        for (const auto& [address, bytes] : m.rom) {
            if (address > 0xFFFFF) throw SnapshotError("ROM address " + std::to_string(address) + " is beyond 1 MB");
            rom[RomAddress(address)] = Text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        }
        root["rom"] = rom;
    }
    return root.dump(2) + "\n";
}

}  // namespace bw::snapshot
