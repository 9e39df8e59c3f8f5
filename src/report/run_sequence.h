// The run from start to exit: language, single instance, integrity, clipboard, the sections in their
// fixed order, the report box and the host notification.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "report/render.h"

namespace bw::report {

inline constexpr std::string_view kInstanceMarkerName = "brindlewox_memfile";
inline constexpr std::uint32_t kHostNotification = 0x8000;      // the first application-defined message
inline constexpr std::uint32_t kReportBoxStyle = 0x40 | 0x2000;  // information icon, task-modal
inline constexpr std::uint32_t kErrorBoxStyle = 0x10 | 0x2000;   // error icon, task-modal
inline constexpr std::uint16_t kRussianLanguage = 0x19;
inline constexpr std::uint32_t kRussianLcid = 0x419;

struct RunOptions {
    std::vector<std::string> args;  // the command-line arguments after the program name
};

// Russian exactly for locale 0x419, unless a second argument "r" or "e" forces the choice.
bool DecideRussian(std::uint32_t user_lcid, const std::vector<std::string>& args);
// The window class a host asked to be told about: argument 1 without a leading "hostwindow" (any case);
// empty when there are no arguments.
std::string HostWindowClass(const std::vector<std::string>& args);
// Product caption + five spaces + the publisher's web address.
std::string ReportBoxCaption(bool russian);

// The whole GUI run; returns the exit code. Errors that end the run show an error box and give 1.
int RunReport(const RunOptions& options, platform::Platform& platform);

// How the run writes the report: the language, and the described machine's locale.
TextStyle ReportStyle(platform::Platform& platform, bool russian);

// The report text the run would put on the clipboard, in the given language, with no guard, clipboard
// or box (the console tools): RenderReport(GatherReport(platform), ReportStyle(platform, russian)).
std::string ComposeReport(platform::Platform& platform, bool russian);

}  // namespace bw::report
