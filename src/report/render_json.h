// The JSON form of the report: the same facts as the text, typed, in UTF-8, the same whatever the
// report language (docs/report.schema.json describes every member).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/ansi_code_page.h"
#include "report/facts.h"

namespace bw::report {

inline constexpr std::string_view kJsonFormat = "brindlewox-report";
inline constexpr int kJsonVersion = 1;

// Where the facts came from and how their texts are encoded.
struct JsonOrigin {
    std::string_view program_version;
    std::optional<std::string_view> snapshot;  // the snapshot directory as given; absent for the live machine
    platform::AnsiCodePage texts;              // the facts' texts
    platform::AnsiCodePage snapshot_path;      // the path's bytes (the command line's)
};

// The texts of a machine described by its user locale: Windows-1251 for a Russian one (0x419),
// Windows-1252 otherwise.
platform::AnsiCodePage LocaleCodePage(std::uint32_t lcid);

std::string RenderJson(const ReportFacts& facts, const JsonOrigin& origin);

}  // namespace bw::report
