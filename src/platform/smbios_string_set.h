#pragma once
// The string set that follows a structure's formatted area: each text with its zero byte, then the
// set's own zero byte (a structure without texts ends in two zero bytes).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bw::platform {

inline void AppendStringSet(std::vector<std::uint8_t>& out, std::span<const std::string> texts) {
    for (const std::string& t : texts) {
        out.insert(out.end(), t.begin(), t.end());
        out.push_back(0);
    }
    if (texts.empty()) out.push_back(0);
    out.push_back(0);
}

}  // namespace bw::platform
