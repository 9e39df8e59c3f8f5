// Lines of the disks and operating-system sections, for the composers and their tests.
#pragma once
#include <string>

#include "platform/os_version.h"
#include "probes/disks_info.h"

namespace bw::report {

// "<capacity>[; buffer <size>]; [<vendor> ]<model>[ <firmware>][; s/n <serial>]", without the
// line's closing punctuation.
std::string DiskLine(const probes::tresults_dv& record);

// "<pretty name> 64-bit|32-bit <kernel>".
std::string LinuxDescription(const platform::LinuxRelease& release);

}  // namespace bw::report
