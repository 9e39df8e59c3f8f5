// Texts the systems hand out as C strings. Whatever backend delivers one (a snapshot, a Linux file,
// a test), it ends at its first NUL: a NUL inside the report would end its clipboard text and its
// box text right there and lose every later section.
#pragma once
#include <string_view>

namespace bw::platform {

inline std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace bw::platform
