#include "platform/snapshot/json_reader.h"

#include <set>

#include "platform/snapshot/snapshot_io.h"

namespace bw::snapshot::json_reading {
namespace {

// A recorded machine holds a few hundred values and keys. The document model costs tens of bytes
// for each, so this bounds what a hostile file can make the reader hold, whatever its size.
constexpr std::size_t kMaxJsonValues = std::size_t{1} << 16;
struct TooManyValues {};
// A member named twice in one object: the file is malformed (which of the two would count is a guess).
struct DuplicateKey {
    std::string path;
};

}  // namespace

bool IsPlainName(std::string_view key) {
    if (key.empty() || (key[0] >= '0' && key[0] <= '9')) return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string QuotedKey(std::string_view key) {
    std::string out = "[\"";
    for (char c : key) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"]";
}

namespace {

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
    struct Frame {
        bool object;
        std::set<std::string> keys;
        std::string key;      // object: the member being read
        std::size_t index;    // array: the elements begun so far
    };

    void CountElement() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().index;
    }

    std::string Path() const {
        std::string path;
        for (const Frame& f : frames_) {
            if (f.object) {
                if (IsPlainName(f.key)) path += (path.empty() ? "" : ".") + f.key;
                else path += QuotedKey(f.key);
            } else {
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

json ParseBounded(std::string_view text, const std::string& file_label) {
    json document;
    try {
        std::size_t values = 0;
        ParsePosition position;
        const auto count = [&values, &position](int, json::parse_event_t event, json& parsed) {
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
        throw SnapshotError(file_label + ": not valid JSON at byte " + std::to_string(e.byte) + ": " +
                            JsonReason(e));
    } catch (const json::exception& e) {  // e.g. a number too large for any number type
        throw SnapshotError(file_label + ": not valid JSON: " + JsonReason(e));
    }

    return document;
}

}  // namespace bw::snapshot::json_reading
