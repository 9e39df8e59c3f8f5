// Stand-in until these sections are written.
#include "report/sections.h"

namespace bw::report {
void ComposeDisksSection(ReportContext&) {}
void ComposeOperatingSystemSection(ReportContext&) {}
}  // namespace bw::report
