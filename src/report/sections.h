// The section composers, in the order the run calls them.
#pragma once
#include "report/report_context.h"

namespace bw::report {

// NT family (and Linux), with the SMBIOS reader.
void ComposeComputerAndBoard(ReportContext& ctx);   // computer, board, socket, slots, capacity, ECC lines
void ComposeProcessorSection(ReportContext& ctx);   // from SMBIOS and the processor facade
void ComposeMemorySection(ReportContext& ctx);      // modules or total memory
void ComposeVideoAndSlots(ReportContext& ctx);      // video adapter, expansion slots
void ComposeDisksSection(ReportContext& ctx);
void ComposeBatterySection(ReportContext& ctx);
// Windows 9x family, in place of all of the above.
void ComposeProcessorListing9x(ReportContext& ctx);
// BIOS section for platform 2 (registry form, with the install date) or 1 (ROM form).
void ComposeBiosSection(ReportContext& ctx, unsigned platform_id);
// After the space collapse.
void ComposeOperatingSystemSection(ReportContext& ctx);

}  // namespace bw::report
