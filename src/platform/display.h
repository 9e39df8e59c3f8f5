#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bw::platform {

struct DisplayMode {
    unsigned width = 0, height = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

class DisplaySource {
public:
    virtual ~DisplaySource() = default;
    // Display device 0's adapter name; empty when there is none.
    virtual std::optional<std::string> AdapterName() = 0;
    // The adapter's display modes in enumeration order.
    virtual std::vector<DisplayMode> Modes() = 0;
};

}  // namespace bw::platform
