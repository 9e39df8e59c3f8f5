// Reading registry values as the sections use them. A value of an unexpected type reads as absent,
// so one odd value costs its own piece of the report and nothing more.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace bw::platform {

// REG_SZ / REG_EXPAND_SZ: the bytes up to the first zero.
std::optional<std::string> RegText(const std::optional<RegValue>& value);
// REG_DWORD, unsigned.
std::optional<std::uint32_t> RegDword(const std::optional<RegValue>& value);
// The raw bytes of a list of texts (REG_MULTI_SZ) or binary value.
std::optional<std::vector<std::uint8_t>> RegBytes(const std::optional<RegValue>& value);

}  // namespace bw::platform
