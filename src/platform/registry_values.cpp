#include "platform/registry_values.h"

#include <algorithm>

#include "platform/little_endian.h"

namespace bw::platform {



std::optional<std::string> RegText(const std::optional<RegValue>& value) {
    if (!value || (value->type != RegType::Sz && value->type != RegType::ExpandSz)) return std::nullopt;
    auto end = std::find(value->data.begin(), value->data.end(), std::uint8_t{0});
    return std::string(value->data.begin(), end);
}

std::optional<std::uint32_t> RegDword(const std::optional<RegValue>& value) {
    if (!value || value->type != RegType::Dword || value->data.size() < 4) return std::nullopt;
    return ReadU32(value->data, 0);
}

std::optional<std::vector<std::uint8_t>> RegBytes(const std::optional<RegValue>& value) {
    if (!value || (value->type != RegType::MultiSz && value->type != RegType::Binary)) return std::nullopt;
    return value->data;
}

}  // namespace bw::platform
