// The user locale of a POSIX system, told the way the report asks for it: a Windows locale identifier
// and that locale's date picture and number separators. Pure tables, shared by the Linux backend and tests.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/system.h"

namespace bw::platform {

// The locale name that decides the language of messages, as message catalogues take it: LC_ALL, else
// LC_MESSAGES, else LANG (an unset or empty variable is skipped).
std::string_view EffectivePosixLocale(const char* lc_all, const char* lc_messages, const char* lang);
// "ru_RU.UTF-8@euro" -> 0x419, and so every ru locale ("ru", "ru_UA"); names not in the table (C,
// POSIX, empty included) -> 0x409.
std::uint32_t LcidOfPosixLocale(std::string_view name);
// The short-date picture and separators of a locale identifier; U.S. English for unknown ones.
LocaleFormat FormatOfLcid(std::uint32_t lcid);

}  // namespace bw::platform
