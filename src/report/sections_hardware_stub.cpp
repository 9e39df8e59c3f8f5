// Stand-in until these sections are written.
#include "report/sections.h"

namespace bw::report {
void ComposeComputerAndBoard(ReportContext&) {}
void ComposeMemorySection(ReportContext&) {}
void ComposeVideoAndSlots(ReportContext&) {}
void ComposeBatterySection(ReportContext&) {}
void ComposeBiosSection(ReportContext&, unsigned) {}
}  // namespace bw::report
