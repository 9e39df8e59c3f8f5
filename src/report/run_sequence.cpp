#include "report/run_sequence.h"

#include <exception>
#include <memory>

#include "report/gather.h"
#include "report/int_clipboard.h"
#include "report/render.h"
#include "report/text.h"
#include "report/vocabulary.h"

#ifndef BRINDLEWOX_PUBLISHER_URL
#define BRINDLEWOX_PUBLISHER_URL ""
#endif

namespace bw::report {
namespace {

constexpr std::string_view kHostPrefix = "hostwindow";
constexpr std::string_view kCaptionGap = "     ";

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

TextStyle ReportStyle(platform::Platform& platform, bool russian) {
    return TextStyle{.russian = russian, .locale = platform.system.UserLocaleFormat()};
}

std::string ComposeReport(platform::Platform& platform, bool russian) {
    const ReportFacts facts = GatherReport(platform);
    return RenderReport(facts, ReportStyle(platform, russian));
}

int RunReport(const RunOptions& options, platform::Platform& platform) {
    platform::Desktop& desktop = platform.desktop;
    // 1. Language, from the locale captured at start.
    const std::uint32_t lcid = platform.system.UserDefaultLcid();
    const bool russian = DecideRussian(lcid, options.args);

    // 2. Single instance: a running copy that shows a window with the bare caption is brought forward.
    if (desktop.CreateInstanceMarker(kInstanceMarkerName)) {
        if (const platform::WindowId window = desktop.FindTopLevelByTitle(Say(Word::ProductCaption, russian))) {
            desktop.BringToFront(window);
            return 0;
        }
    }

    // 3. An altered executable ends the run before anything is composed.
    if (!desktop.OwnImageIntact()) return 1;

    try {
        // 4. The clipboard object, released (15.) when the box is closed or an error ends the run.
        TIntClipboard clipboard(desktop, lcid);

        // 5.-12. The report.
        const std::string report = ComposeReport(platform, russian);

        // 13. Clipboard: the report alone, without the closing sentence.
        clipboard.SetText(report);

        // 14. The report box; the run waits until it is closed.
        desktop.ShowMessage(report + std::string(Say(Word::ClosingSentence, russian)), ReportBoxCaption(russian),
                            kReportBoxStyle, russian ? kRussianLanguage : 0);
    } catch (const std::exception& e) {
        desktop.ShowMessage(e.what(), Say(Word::ProductCaption, russian), kErrorBoxStyle,
                            russian ? kRussianLanguage : 0);
        return 1;
    }

    // 16. Tell the host, only after the box has been closed.
    if (!options.args.empty()) {
        if (const platform::WindowId host = desktop.FindTopLevelByClass(HostWindowClass(options.args)))
            desktop.Post(host, kHostNotification);
    }
    // 17.
    return 0;
}

}  // namespace bw::report
