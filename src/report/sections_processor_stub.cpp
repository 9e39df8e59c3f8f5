// Stand-in until these sections are written.
#include "report/sections.h"

namespace bw::report {
void ComposeProcessorSection(ReportContext&) {}
void ComposeProcessorListing9x(ReportContext&) {}
}  // namespace bw::report
