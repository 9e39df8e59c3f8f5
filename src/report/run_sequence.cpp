#include "report/run_sequence.h"

#include <exception>
#include <memory>

#include "platform/c_text.h"
#include "platform/reads.h"
#include "report/int_clipboard.h"
#include "report/report_context.h"
#include "report/sections.h"
#include "report/text.h"
#include "report/vocabulary.h"

#include "smbios/smbios_reader.h"

#ifndef BRINDLEWOX_PUBLISHER_URL
#define BRINDLEWOX_PUBLISHER_URL ""
#endif

namespace bw::report {
namespace {

constexpr std::string_view kHostPrefix = "hostwindow";
constexpr std::string_view kCaptionGap = "     ";
constexpr std::uint32_t kNtFamily = platform::reads::kPlatformNt;
constexpr std::uint32_t kWin9xFamily = platform::reads::kPlatformWin9x;

// A Linux host takes the full (NT-family) form; a failed version query takes the "otherwise" branch.
std::uint32_t PlatformFamily(platform::Platform& platform) {
    if (platform.os.Linux()) return kNtFamily;
    const auto version = platform.os.Version();
    return version ? version->platform_id : 0;
}

// Steps 6 to 12 of the run: everything after the first line up to the operating-system section.
void ComposeSections(ReportContext& ctx) {
    const std::uint32_t family = PlatformFamily(ctx.platform);
    if (family == kNtFamily) {
        auto reader = std::make_unique<smbios::TSmbiosReader>(ctx.platform.smbios);
        ctx.smbios = reader.get();
        ComposeComputerAndBoard(ctx);
        ComposeProcessorSection(ctx);
        ComposeMemorySection(ctx);
        ComposeVideoAndSlots(ctx);
        ComposeDisksSection(ctx);
        ComposeBatterySection(ctx);
        // The reader (and every text its records hand out) ends here, after the battery section.
        ctx.smbios = nullptr;
        reader.reset();
    } else {
        ComposeProcessorListing9x(ctx);
    }
    if (family == kNtFamily || family == kWin9xFamily) ComposeBiosSection(ctx, family);
    CollapseSpacesInPlace(ctx.report);
    ComposeOperatingSystemSection(ctx);
}

std::string FirstLine(platform::Platform& platform) {
    return std::string(Say(Word::ComputerLabel)) + std::string(platform::UpToNul(platform.system.ComputerName())) +
           "\r\n";
}

}  // namespace

bool DecideRussian(std::uint32_t user_lcid, const std::vector<std::string>& args) {
    bool russian = user_lcid == kRussianLcid;
    if (args.size() >= 2) {
        if (args[1] == "r") russian = true;
        if (args[1] == "e") russian = false;
    }
    return russian;
}

std::string HostWindowClass(const std::vector<std::string>& args) {
    if (args.empty()) return {};
    const std::string& name = args[0];
    if (LowerAscii(name.substr(0, kHostPrefix.size())) == kHostPrefix) return name.substr(kHostPrefix.size());
    return name;
}

std::string ReportBoxCaption(bool russian) {
    return std::string(Say(Word::ProductCaption, russian)) + std::string(kCaptionGap) + BRINDLEWOX_PUBLISHER_URL;
}

std::string ComposeReport(platform::Platform& platform, bool russian) {
    SetUseRussian(russian);
    std::string report = FirstLine(platform);
    ReportContext ctx{platform, report, nullptr, {}};
    ComposeSections(ctx);
    return report;
}

int RunReport(const RunOptions& options, platform::Platform& platform) {
    platform::Desktop& desktop = platform.desktop;
    // 1. Language, from the locale captured at start.
    const std::uint32_t lcid = platform.system.UserDefaultLcid();
    const bool russian = DecideRussian(lcid, options.args);
    SetUseRussian(russian);

    // 2. Single instance: a running copy that shows a window with the bare caption is brought forward.
    if (desktop.CreateInstanceMarker(kInstanceMarkerName)) {
        if (const platform::WindowId window = desktop.FindTopLevelByTitle(Say(Word::ProductCaption))) {
            desktop.BringToFront(window);
            return 0;
        }
    }

    // 3. An altered executable ends the run before anything is composed.
    if (!desktop.OwnImageIntact()) return 1;

    try {
        // 4. The clipboard object.
        InstallClipboard(std::make_unique<TIntClipboard>(desktop, lcid));

        // 5.-12. The report.
        std::string report = FirstLine(platform);
        ReportContext ctx{platform, report, nullptr, {}};
        ComposeSections(ctx);

        // 13. Clipboard: the report alone, without the closing sentence.
        InstalledClipboard()->SetText(report);

        // 14. The report box; the run waits until it is closed.
        desktop.ShowMessage(report + std::string(Say(Word::ClosingSentence)), ReportBoxCaption(russian),
                            kReportBoxStyle, russian ? kRussianLanguage : 0);
    } catch (const std::exception& e) {
        InstallClipboard(nullptr);
        desktop.ShowMessage(e.what(), Say(Word::ProductCaption), kErrorBoxStyle, russian ? kRussianLanguage : 0);
        return 1;
    }

    // 15. Release the clipboard object.
    InstallClipboard(nullptr);

    // 16. Tell the host, only after the box has been closed.
    if (!options.args.empty()) {
        if (const platform::WindowId host = desktop.FindTopLevelByClass(HostWindowClass(options.args)))
            desktop.Post(host, kHostNotification);
    }
    // 17.
    return 0;
}

}  // namespace bw::report
