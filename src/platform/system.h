// What the run asks of the host system itself: names, locale and platform family.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/machine_text.h"

namespace bw::platform {

// Number formatting and date picture of the user's locale.
struct LocaleFormat {
    std::string short_date = "M/d/yyyy";  // tokens yyyy yy dd d MM M, all else literal
    std::string decimal = ".";
    std::string thousand = ",";
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    // NetBIOS name (Windows) or host name cut to 15 characters (Linux).
    virtual std::string ComputerName() = 0;
    // The host name in full, where the system has a longer one than the computer name (Linux).
    virtual std::string HostName() { return ComputerName(); }
    // User default locale identifier, captured once at start.
    virtual std::uint32_t UserDefaultLcid() = 0;
    virtual LocaleFormat UserLocaleFormat() = 0;
    // What the system's own texts are in: the computer name, the operating system's names, the
    // display adapter, the disks' texts and the firmware identity (the table's strings are always
    // single-byte).
    virtual TextEncoding TextsEncoding() { return TextEncoding::CodePage; }
};

}  // namespace bw::platform
