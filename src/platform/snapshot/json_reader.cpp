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

// Where the parser stands, as a JSON path, and the member names each open object has had so far.
class ParsePosition {
public:
    void Begin(bool object) {
        CountElement();
        frames_.push_back({object, {}, {}, 0});
    }
    void End() {
        if (!frames_.empty()) frames_.pop_back();
    }
    // Throws DuplicateKey on a member named twice.
    void Key(const std::string& key) {
        if (frames_.empty()) return;
        Frame& f = frames_.back();
        f.key = key;
        if (!f.keys.insert(key).second) throw DuplicateKey{Path()};
    }
    void Value() { CountElement(); }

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

// The parser's events straight into the document builder, counted and placed on the way: the
// parser's own callback form builds a value for every key and calls through a std::function for
// every event, which cost most of a recorded report's start.
class BoundedBuilder {
public:
    explicit BoundedBuilder(json& document) : builder_(document) {}

    bool null() { return Value() && builder_.null(); }
    bool boolean(bool v) { return Value() && builder_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return Value() && builder_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return Value() && builder_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& text) {
        return Value() && builder_.number_float(v, text);
    }
    bool string(json::string_t& v) { return Value() && builder_.string(v); }
    bool binary(json::binary_t& v) { return Value() && builder_.binary(v); }
    bool start_object(std::size_t n) {
        Count();
        position_.Begin(true);
        return builder_.start_object(n);
    }
    bool key(json::string_t& v) {
        Count();
        position_.Key(v);
        return builder_.key(v);
    }
    bool end_object() {
        position_.End();
        return builder_.end_object();
    }
    bool start_array(std::size_t n) {
        Count();
        position_.Begin(false);
        return builder_.start_array(n);
    }
    bool end_array() {
        position_.End();
        return builder_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
        return builder_.parse_error(at, token, e);  // throws e
    }

private:
    void Count() {
        if (++values_ > kMaxJsonValues) throw TooManyValues{};
    }
    bool Value() {
        Count();
        position_.Value();
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> builder_;
    ParsePosition position_;
    std::size_t values_ = 0;
};

// nlohmann's text leads with its error code and, for a syntax error, the position ("[json.exception.
// parse_error.101] parse error at line 1, column 10: syntax error while parsing value - invalid
// string: missing closing quote; last read: '"AB'"). The position is given apart; the reason stays
// whole.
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
        BoundedBuilder builder(document);
        json::sax_parse(text.begin(), text.end(), &builder);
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
