// A bounded reader of one JSON document from outside: at most a fixed number of values and keys,
// no member named twice, and typed access to its members where every refusal names the file, the
// JSON path and the reason (as a SnapshotError). Texts that stand for bytes use the Latin-1 mapping:
// code point N is byte N, for N up to 255; UTF-8 texts are taken as they are.
#pragma once
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/hex.h"
#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot::json_reading {

using nlohmann::json;

// A member name as a JSON path writes it: plain, or quoted in brackets.
bool IsPlainName(std::string_view key);
std::string QuotedKey(std::string_view key);

// A value of the document and its JSON path.
struct Node {
    const json& value;
    std::string path;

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

// The document of `text`; throws SnapshotError naming `file_label` where it is no JSON or too large.
json ParseBounded(std::string_view text, const std::string& file_label);

class JsonReader {
public:
    // `utf8_texts`: a text is the UTF-8 it is written in, not bytes as code points.
    explicit JsonReader(const std::string& file, bool utf8_texts = false) : file_(file), utf8_texts_(utf8_texts) {}

    [[noreturn]] void Fail(const Node& node, const std::string& reason) const {
        throw SnapshotError(file_ + ": " + (node.path.empty() ? std::string("top level") : node.path) + ": " +
                            reason);
    }

    void RequireObject(const Node& node, std::initializer_list<std::string_view> allowed) const {
        if (!node.value.is_object()) Fail(node, std::string("expected an object, found ") + node.value.type_name());
        for (const auto& [key, child] : node.value.items()) {
            bool known = false;
            for (std::string_view name : allowed) known = known || key == name;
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
        if (utf8_texts_) return node.value.get_ref<const std::string&>();  // the parser has checked it
        return Latin1(node, node.value.get_ref<const std::string&>());
    }

    // A key name is a byte text too.
    std::string Latin1(const Node& node, const std::string& utf8) const {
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
            if ((b & 0xE0) == 0xC0) {
                cp = b & 0x1Fu;
                length = 2;
            } else if ((b & 0xF0) == 0xE0) {
                cp = b & 0x0Fu;
                length = 3;
            } else {
                cp = b & 0x07u;
                length = 4;
            }
            for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
            if (cp > 0xFF) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
                Fail(node, std::string("character ") + code +
                               " stands for no byte (texts hold code points 0 to 255 only)");
            }
            out.push_back(static_cast<char>(cp));
            i += length;
        }
        return out;
    }

    bool Bool(const Node& node) const {
        if (!node.value.is_boolean()) Fail(node, std::string("expected true or false, found ") + node.value.type_name());
        return node.value.get<bool>();
    }

    std::uint64_t Unsigned(const Node& node, std::uint64_t max) const {
        const auto range = [&] {
            return "expected an integer from 0 to " + std::to_string(max);
        };
        if (node.value.is_number_unsigned()) {
            const auto v = node.value.get<std::uint64_t>();
            if (v > max) Fail(node, range() + ", found " + std::to_string(v));
            return v;
        }
        if (node.value.is_number_integer()) Fail(node, range() + ", found " + std::to_string(node.value.get<std::int64_t>()));
        Fail(node, range() + ", found " + Describe(node.value));
    }

    std::int64_t Signed(const Node& node, std::int64_t min, std::int64_t max) const {
        const auto range = [&] {
            return "expected an integer from " + std::to_string(min) + " to " + std::to_string(max);
        };
        if (node.value.is_number_unsigned()) {
            const auto v = node.value.get<std::uint64_t>();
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

    std::vector<std::uint8_t> HexBytes(const Node& node, std::optional<std::size_t> exact_bytes) const {
        if (!node.value.is_string())
            Fail(node, std::string("expected a text of hexadecimal digits, found ") + node.value.type_name());
        const auto& text = node.value.get_ref<const std::string&>();
        if (text.size() % 2 != 0) Fail(node, "odd number of hexadecimal digits (" + std::to_string(text.size()) + ")");
        if (exact_bytes && text.size() != *exact_bytes * 2)
            Fail(node, "expected " + std::to_string(*exact_bytes * 2) + " hexadecimal digits, found " +
                           std::to_string(text.size()));
        std::vector<std::uint8_t> out;
        out.reserve(text.size() / 2);
        for (std::size_t i = 0; i < text.size(); i += 2) {
            const int hi = base::HexDigitValue(text[i]);
            const int lo = base::HexDigitValue(text[i + 1]);
            if (hi < 0 || lo < 0)
                Fail(node, "not a hexadecimal digit at position " + std::to_string(hi < 0 ? i : i + 1));
            out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        return out;
    }

private:
    static std::string Describe(const json& value) {
        if (value.is_number_float()) return "a fractional number";
        return std::string("a ") + value.type_name();
    }

    std::string file_;
    bool utf8_texts_;
};

}  // namespace bw::snapshot::json_reading
