// What the run hands every section composer.
#pragma once
#include <memory>
#include <string>

#include "platform/platform.h"

namespace bw::smbios { class TSmbiosReader; }

namespace bw::report {

struct ReportContext {
    platform::Platform& platform;
    std::string& report;                  // sections only append
    smbios::TSmbiosReader* smbios = nullptr;  // NT family only, between creation and the battery step
    std::string install_date_text;        // set with the BIOS section, printed in the OS section
};

}  // namespace bw::report
