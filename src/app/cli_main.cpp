// The console tool: the same report engine, printed on standard output; also composes from or records
// a snapshot of a machine.
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "platform/backends.h"
#include "platform/console.h"
#include "platform/snapshot/snapshot_io.h"
#include "privacy/private_platform.h"
#include "record/record.h"
#include "report/console_text.h"
#include "report/int_clipboard.h"
#include "report/gather.h"
#include "report/listings.h"
#include "report/render_json.h"
#include "report/run_sequence.h"

namespace {

using bw::app::Options;
using bw::app::Output;

constexpr int kExitDone = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Linux hands its command line up in UTF-8, and can build its stand-in table in it; Windows
// gives both in its ANSI code page.
#ifdef _WIN32
constexpr bool kCommandLineIsUtf8 = false;
constexpr bool kTableTextsStayUtf8 = false;
constexpr bool kLfLineBreaks = false;
#else
constexpr bool kCommandLineIsUtf8 = true;
constexpr bool kTableTextsStayUtf8 = true;
constexpr bool kLfLineBreaks = true;
#endif
// Messages quote snapshot keys and texts and command-line words: none may drive the terminal.
void Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", std::string(bw::app::ProgramName()).c_str(), bw::report::EscapedMessage(message).c_str());
}

// A report (in `code_page`, or already UTF-8) as a terminal is given it, written a piece at a time
// so that its converted text is never whole beside it.
bw::platform::OutputWritten WriteTerminalText(std::string_view report, bw::platform::AnsiCodePage code_page) {
    bw::platform::OutputWritten written;
    bw::report::TerminalTextPieces(report, code_page, kLfLineBreaks, [&](std::string_view piece) {
        written = bw::platform::WriteConsoleText(piece);
        return static_cast<bool>(written);
    });
    return written;
}

// How the report's bytes go out: as they are (--raw), filtered of controls where a terminal shows
// them, or as the terminal's text.
enum class Printing { Text, Raw, RawToTerminal };

bw::platform::OutputWritten Print(std::string_view text, Printing printing, bw::platform::AnsiCodePage code_page) {
    if (printing == Printing::Raw) return bw::platform::WriteRawBytes(text);
    if (printing == Printing::RawToTerminal)
        return bw::platform::WriteRawBytes(bw::report::RawTerminalBytes(text, code_page));
    return WriteTerminalText(text, code_page);
}

// --copy: the same clipboard content as the report program where there is a Windows clipboard; the
// UTF-8 text with Linux's LF line breaks through a clipboard program on Linux. A copy asked for and
// not done, whatever the reason, is a failure: the report is out, and one line says why.
bool Copy(std::string_view report, bw::platform::AnsiCodePage code_page, std::uint32_t lcid) {
#ifdef _WIN32
    (void)code_page;
    const auto desktop = bw::platform::MakeNativeDesktop();
    bw::report::TIntClipboard clipboard(*desktop, lcid);
    clipboard.SetText(report);
    return true;
#else
    (void)lcid;
    const std::string utf8 = bw::report::ClipboardUtf8(report, code_page);
    const auto problem = bw::platform::CopyWithClipboardClient(utf8);
    if (!problem) return true;
    Fail("report not copied: " + problem->reason);
    return false;
#endif
}

// How far a run came with --save-snapshot, for the message when memory runs out.
enum class SaveState { NotAsked, Saving, Saved };

int Run(const Options& o, SaveState& save) {
    // The language is decided once, from the locale of the machine described (or --lang), and
    // travels from here as an argument.
    std::unique_ptr<bw::platform::PlatformHolder> holder;
    bw::snapshot::Machine recorded;
    bool russian = false;
    if (o.snapshot) {
        // A listing alone reads only its own part of the machine.
        const bool whole = o.save_snapshot || o.output == Output::Report || o.output == Output::Json;
        recorded = bw::snapshot::ReadSnapshot(*o.snapshot, {},
                                              {.table = whole || o.output == Output::SmbiosList,
                                               .processor = whole || o.output == Output::Cpu});
        holder = bw::snapshot::MakeSnapshotPlatform(recorded);
        russian = o.russian.value_or(bw::report::DecideRussian(holder->Get().system.UserDefaultLcid(), {}));
    } else {
        // The table Linux builds from its DMI identity files holds its strings as a table does, in
        // the report's code page (the JSON's: the locale's), so the language comes first, from the
        // same locale the platform answers. The JSON alone takes them in the UTF-8 the files hold;
        // a table that is recorded keeps the code page.
        const std::uint32_t user_lcid = bw::platform::MakeNativeSystemInfo()->UserDefaultLcid();
        russian = o.russian.value_or(bw::report::DecideRussian(user_lcid, {}));
        const bool locale_russian = bw::report::DecideRussian(user_lcid, {});
        holder = bw::platform::MakeNativePlatform(
            {.text_code_page = kTableTextsStayUtf8 && o.output == Output::Json && !o.save_snapshot
                                   ? bw::platform::AnsiCodePage::Utf8
                                   : bw::report::ReportCodePage(o.output == Output::Json ? locale_russian : russian)});
    }
    // Everything below, the recording included, sees the machine through the filter.
    if (o.private_mode) holder = bw::privacy::MakePrivatePlatform(std::move(holder));
    bw::platform::Platform& platform = holder->Get();

    // The last of the command line: --cpu=N against the machine's processors, before anything is
    // written.
    if (o.cpu_index) {
        const std::uint32_t n = *o.cpu_index, count = bw::report::ListedProcessorCount(platform);
        const std::uint32_t reachable = bw::report::ReachableProcessorCount(platform);
        const std::string option = "--cpu=" + std::to_string(n) + ": ";
        if (n >= count) {
            Fail(option + "there is no processor " + std::to_string(n) +
                 (count == 1 ? "; the only processor is 0" : "; the processors are 0 to " + std::to_string(count - 1)));
            return kExitUsage;
        }
        if (n >= reachable) {
            Fail(option + "processor " + std::to_string(n) + " cannot be reached: the identification pins processors 0 to " +
                 std::to_string(reachable - 1) + " only");
            return kExitUsage;
        }
    }

    if (o.save_snapshot) {
        save = SaveState::Saving;
        const std::string note = bw::snapshot::WriteSnapshot(bw::record::RecordMachine(platform), *o.save_snapshot,
                                                             {.reading = o.snapshot.value_or(std::string()), .after_step = {}, .system_call = {}});
        save = SaveState::Saved;
        if (!note.empty()) Fail(note);
    }

    const std::uint32_t lcid = platform.system.UserDefaultLcid();
    // An English report's own words are ASCII, so its other bytes are the machine's texts: a
    // recording of single-byte texts holds them in its locale's code page, whatever language was
    // asked for.
    const bool single_byte_recording = o.snapshot && recorded.json.version == 1;
    const bw::platform::AnsiCodePage report_page =
        single_byte_recording && !russian ? bw::report::LocaleCodePage(lcid) : bw::report::ReportCodePage(russian);

    std::string text;
    bw::platform::OutputWritten written;  // why standard output took no more, once it failed
    bool printed = true, no_table = false;
    const bool listing = o.output == Output::SmbiosList || o.output == Output::Cpu;
    const Printing printing = !o.raw                                        ? Printing::Text
                              : bw::platform::StandardOutputIsTerminal() ? Printing::RawToTerminal
                                                                          : Printing::Raw;
    std::string terminal_text;  // the report for a terminal: UTF-8 with every character the machine gave
    if (o.output == Output::Json) {
        const bw::platform::AnsiCodePage locale_page = bw::report::LocaleCodePage(lcid);
        const bool table_utf8 = kTableTextsStayUtf8 && !o.snapshot && !o.save_snapshot;
        const bw::report::JsonOrigin origin{
            .program_version = BRINDLEWOX_VERSION,
            .snapshot = o.snapshot ? std::optional<std::string_view>(*o.snapshot) : std::nullopt,
            .texts = table_utf8 ? bw::platform::AnsiCodePage::Utf8 : locale_page,
            .snapshot_path = kCommandLineIsUtf8 ? bw::platform::AnsiCodePage::Utf8 : locale_page};
        // Written as it is made: the document of a table of a million slots is far larger than the table.
        printed = bw::report::WriteJson(platform, origin, [&](std::string_view piece) {
            written = bw::platform::WriteConsoleText(piece);
            return static_cast<bool>(written);
        });
    } else if (listing) {
        // A listing goes out in pieces as it is made: a table of millions of tiny structures lists
        // hundreds of megabytes. Only --copy keeps it whole.
        const bw::report::ListingSink emit = [&](std::string_view piece) {
            if (o.copy) text += piece;
            // Raw bytes break lines as the report's do; the text goes as it is, without a copy.
            written = o.raw ? Print(bw::report::CrLfLineBreaks(piece), printing, report_page) : Print(piece, printing, report_page);
            return static_cast<bool>(written);
        };
        if (o.output == Output::SmbiosList) {
            const bw::report::ListingEnd end = bw::report::SmbiosListing(platform, emit);
            no_table = end == bw::report::ListingEnd::NoTable;
            printed = end != bw::report::ListingEnd::Refused;
        }
        else printed = emit(bw::report::CpuListing(platform, o.cpu_index));
    } else {
        // The clipboard's and --raw's bytes are the code page's; a terminal is given every character.
        const bw::report::ReportFacts facts = bw::report::GatherReport(platform);
        bw::report::TextStyle style = bw::report::ReportStyle(platform, russian);
        // The UTF-8 rendering reads single-byte texts in the language's code page; a recording
        // whose locale has another holds its texts in that one, so its bytes are read in it.
        const bool recording_page = report_page != bw::report::ReportCodePage(russian);
        if (o.raw || o.copy || recording_page) text = bw::report::RenderReport(facts, style);
        style.utf8 = true;
        if (!o.raw) terminal_text = recording_page ? bw::report::AnsiToUtf8(text, report_page)
                                                   : bw::report::RenderReport(facts, style);
    }
    // Once, whatever asked for the table: why it could not be read, where the user can act on it.
    if (const std::string note = platform.smbios.AccessNote(); !note.empty()) Fail(note);
    if (no_table) {
        Fail("no SMBIOS table");
        return kExitFailure;
    }
    // The listings and the JSON went out as they were made; the report goes now.
    if (o.output == Output::Report && o.raw) printed = static_cast<bool>(written = Print(text, printing, report_page));
    else if (o.output == Output::Report)
        printed = static_cast<bool>(written = WriteTerminalText(terminal_text, bw::platform::AnsiCodePage::Utf8));
    if (!printed) {
        Fail("cannot write to standard output: " + written.failure);
        return kExitFailure;
    }
    if (o.copy && !Copy(text, report_page, lcid)) return kExitFailure;
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    // Only running out of memory can throw before the run, but that too ends in one line, not an abort.
    SaveState save = SaveState::NotAsked;
    std::string save_path;
    try {
        std::vector<std::string_view> args;
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        const auto parsed = bw::app::ParseCommandLine(args);
        if (!parsed) {
            Fail(parsed.Reason() + " (see --help)");
            return kExitUsage;
        }
        const Options& options = *parsed;
        if (options.help || options.version) {
            const bw::platform::OutputWritten written =
                bw::platform::WriteConsoleText(options.help ? bw::app::UsageText() : bw::app::VersionLine());
            if (written) return kExitDone;
            Fail("cannot write to standard output: " + written.failure);
            return kExitFailure;
        }
        save_path = options.save_snapshot.value_or(std::string());
        return Run(options, save);
    } catch (const std::bad_alloc&) {
        // A save that fails leaves its folder as it was, so the state says all there is to know.
        Fail(std::string("out of memory (the memory limit was reached)") +
             (save == SaveState::Saving ? "; the snapshot was not saved, " + save_path + " is as it was"
              : save == SaveState::Saved ? "; the snapshot was saved in " + save_path
                                         : ""));
        return kExitFailure;
    } catch (const std::exception& e) {
        Fail(e.what());
        return kExitFailure;
    }
}
