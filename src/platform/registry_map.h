// A registry key answered from a map of its values, names compared without regard to ASCII case as
// the registry compares them: the Linux backend's keys and the snapshot's recorded ones.
#pragma once
#include <map>
#include <string>

#include "base/ascii.h"
#include "platform/registry.h"

namespace bw::platform {

using RegistryValues = std::map<std::string, RegValue>;

class MapRegistryKey final : public RegistryKey {
public:
    explicit MapRegistryKey(RegistryValues values) : values_(std::move(values)) {}
    std::optional<RegValue> Value(std::string_view name) override {
        for (const auto& [n, v] : values_)
            if (base::EqualsIgnoringAsciiCase(n, name)) return v;
        return std::nullopt;
    }

private:
    RegistryValues values_;
};

}  // namespace bw::platform
