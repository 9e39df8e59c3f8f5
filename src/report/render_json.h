// The JSON form of the report: the machine's facts, typed, in UTF-8, the same whatever the report
// language, each quantity in one unit (docs/report.schema.json describes every member, docs/json.md
// where each comes from).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/ansi_code_page.h"
#include "platform/platform.h"
#include "report/facts.h"
#include "report/json_writer.h"

namespace bw::report {

inline constexpr std::string_view kJsonFormat = "brindlewox-report";
inline constexpr int kJsonVersion = 2;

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

// The document of facts already gathered, whole.
std::string RenderJson(const ReportFacts& facts, const JsonOrigin& origin);

// Gathers the machine and writes its document as it goes: the slots pass one by one from the table
// to the sink, so a table of a million of them is never held as facts or as text. False when the
// sink refused a piece.
bool WriteJson(platform::Platform& platform, const JsonOrigin& origin, const JsonSink& sink);

}  // namespace bw::report
