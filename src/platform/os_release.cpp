#include "platform/os_release.h"

namespace bw::platform {
namespace {

std::string Unquote(std::string_view v) {
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.remove_suffix(1);
    // Single quotes keep their content literally, as in a shell, so this returns before
    // backslashes are resolved.
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return std::string(v.substr(1, v.size() - 2));
    bool quoted = v.size() >= 2 && v.front() == '"' && v.back() == '"';
    if (quoted) v = v.substr(1, v.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Drops the backslash and keeps what follows: \$ becomes $. A lone backslash at the end
        // stays.
        if (v[i] == '\\' && i + 1 < v.size()) ++i;
        out.push_back(v[i]);
    }
    return out;
}

}  // namespace

std::string OsReleaseValue(std::string_view contents, std::string_view name) {
    const std::string key = std::string(name) + "=";
    std::string found;
    std::size_t at = 0;
    while (at < contents.size()) {
        std::size_t end = contents.find('\n', at);
        if (end == std::string_view::npos) end = contents.size();
        std::string_view line = contents.substr(at, end - at);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        if (line.starts_with(key)) found = Unquote(line.substr(key.size()));  // the last assignment wins
        at = end + 1;
    }
    return found;
}

}  // namespace bw::platform
