// What the hardware section composers share.
#pragma once
#include "report/report_context.h"
#include "smbios/smbios_reader.h"

namespace bw::report {

// The run's SMBIOS reader; without one, a reader of an empty table, so that every structure is absent.
inline const smbios::TSmbiosReader& Smbios(const ReportContext& ctx) {
    static const smbios::TSmbiosReader kEmpty;
    return ctx.smbios ? *ctx.smbios : kEmpty;
}

}  // namespace bw::report
