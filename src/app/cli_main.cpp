// The console tool: the same report engine, printed on standard output; also composes from or records
// a snapshot of a machine.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/parsed.h"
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

#ifndef BRINDLEWOX_VERSION
#define BRINDLEWOX_VERSION "0"
#endif

namespace {

constexpr const char* kProgram = "brindlewox";
constexpr int kExitDone = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Linux hands its texts and command line up in UTF-8; Windows in its ANSI code page.
#ifdef _WIN32
constexpr bool kJsonTextsStayUtf8 = false;
#else
constexpr bool kJsonTextsStayUtf8 = true;
#endif

constexpr std::string_view kUsage =
    "Usage: brindlewox [--lang en|ru] [--snapshot DIR] [--save-snapshot DIR] [--raw] [--copy]\n"
    "                  [--private] [--smbios-list] [--cpu[=N]] [--json] [--help] [--version]\n"
    "Prints a summary of this computer's hardware and operating system.\n"
    "\n"
    "  --lang en|ru         report language (otherwise Russian exactly for a Russian user locale;\n"
    "                       on Linux the locale of LC_ALL, LC_MESSAGES or LANG, the first one set)\n"
    "  --snapshot DIR       compose the report from a recorded machine instead of this one\n"
    "  --save-snapshot DIR  record everything this machine answers into DIR, then print the report\n"
    "  --raw                write the report bytes as they go to the clipboard (single-byte ANSI,\n"
    "                       Russian in Windows-1251, CR LF line breaks, no final line break)\n"
    "  --copy               also put the report on the system clipboard\n"
    "  -z, --private        mask every serial number and the computer name (\"--\"), in the report,\n"
    "                       the clipboard, the listings and a snapshot saved with it\n"
    "  --smbios-list        list the SMBIOS structures instead of the report\n"
    "  --cpu                list what is known of the logical processors instead of the report,\n"
    "                       processors that answer alike once (\"Processors 0-15:\")\n"
    "  --cpu=N              the same for logical processor N alone (counting from 0)\n"
    "  --json               print the report's facts as one JSON object (UTF-8) instead of the\n"
    "                       report; the same in either language, so --lang has no effect on it;\n"
    "                       with --private a serial number reads \"--\"\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit status: 0 done, 1 failure (the message names what failed), 2 bad command line.\n";

struct Options {
    std::optional<bool> russian;
    std::optional<std::string> snapshot, save_snapshot;
    std::optional<std::string> cpu_index;  // --cpu=N as written: digits, checked against the count later
    bool raw = false, copy = false, private_mode = false, smbios_list = false, cpu = false, json = false,
         help = false, version = false;
};

// Options that print something other than --json does, or print it otherwise, and why.
struct JsonConflict {
    std::string_view option;
    bool Options::*given;
    std::string_view why;
};
constexpr JsonConflict kJsonConflicts[] = {
    {"--raw", &Options::raw, "--raw writes the report's clipboard bytes, --json the facts"},
    {"--copy", &Options::copy, "the clipboard takes the report, not its facts"},
    {"--smbios-list", &Options::smbios_list, "each prints in place of the report"},
    {"--cpu", &Options::cpu, "each prints in place of the report"},
};

// The options, or the first thing wrong with the command line (the reading stops there).
bw::base::Parsed<Options> ParseCommandLine(const std::vector<std::string_view>& args) {
    Options o;
    std::string problem;
    const auto fail = [&](std::string why) {
        if (problem.empty()) problem = std::move(why);
    };
    for (std::size_t i = 0; i < args.size() && problem.empty(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inline_value;
        if (arg.rfind("--", 0) == 0) {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                inline_value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        const auto value = [&]() -> std::string_view {
            if (inline_value) return *inline_value;
            if (i + 1 >= args.size()) {
                fail("option " + std::string(arg) + " needs a value");
                return {};
            }
            return args[++i];
        };
        const auto once = [&](auto& slot, auto v) {
            if (slot) fail("option " + std::string(arg) + " is given twice");
            if (problem.empty()) slot = v;
        };
        const auto flag = [&](bool& slot) {
            if (inline_value) fail("option " + std::string(arg) + " takes no value");
            slot = true;
        };

        if (arg == "--lang") {
            const std::string_view lang = value();
            if (lang != "en" && lang != "ru")
                fail("--lang takes en or ru, not '" + std::string(lang) + "'");
            once(o.russian, lang == "ru");
        } else if (arg == "--snapshot") {
            const std::string_view dir = value();
            if (dir.empty()) fail("--snapshot needs a directory");
            once(o.snapshot, std::string(dir));
        } else if (arg == "--save-snapshot") {
            const std::string_view dir = value();
            if (dir.empty()) fail("--save-snapshot needs a directory");
            once(o.save_snapshot, std::string(dir));
        } else if (arg == "--raw") {
            flag(o.raw);
        } else if (arg == "--copy") {
            flag(o.copy);
        } else if (arg == "--private" || arg == "-z") {
            flag(o.private_mode);
        } else if (arg == "--smbios-list") {
            flag(o.smbios_list);
        } else if (arg == "--cpu") {
            if (inline_value) {
                const std::string_view n = *inline_value;
                if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string_view::npos)
                    fail("--cpu=N takes a processor number, not '" + std::string(n) + "'");
                once(o.cpu_index, std::string(n));
            }
            o.cpu = true;
        } else if (arg == "--json") {
            flag(o.json);
        } else if (arg == "--help" || arg == "-h") {
            flag(o.help);
        } else if (arg == "--version") {
            flag(o.version);
        } else if (arg.rfind("-", 0) == 0) {
            fail("unknown option '" + std::string(args[i]) + "'");
        } else {
            fail("unexpected argument '" + std::string(arg) + "'");
        }
    }
    if (problem.empty() && o.json)
        for (const JsonConflict& c : kJsonConflicts)
            if (o.*c.given) {
                fail("--json and " + std::string(c.option) + " cannot be given together: " + std::string(c.why));
                break;
            }
    // Saving over the snapshot being read would replace what it holds with what its replay answers.
    if (problem.empty() && o.snapshot && o.save_snapshot &&
        (*o.snapshot == *o.save_snapshot || bw::snapshot::SameDirectory(*o.snapshot, *o.save_snapshot)))
        fail("--snapshot and --save-snapshot name the same directory");
    if (!problem.empty()) return bw::base::Unparsed{problem};
    return o;
}

// Messages quote snapshot keys and texts and command-line words: none may drive the terminal.
void Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, bw::report::EscapedMessage(message).c_str());
}

bw::platform::OutputWritten Print(std::string_view text, bool raw, bool russian) {
#ifdef _WIN32
    constexpr bool kLfLineBreaks = false;
#else
    constexpr bool kLfLineBreaks = true;
#endif
    if (raw) return bw::platform::WriteRawBytes(text);
    return bw::platform::WriteConsoleText(
        bw::report::TerminalText(text, bw::report::ReportCodePage(russian), kLfLineBreaks));
}

// --copy: the same clipboard content as the report program where there is a Windows clipboard; the
// UTF-8 text with Linux's LF line breaks through a clipboard program on Linux. No reachable clipboard is a warning; a clipboard
// that refuses the text is a failure.
bool Copy(std::string_view report, bool russian, std::uint32_t lcid) {
#ifdef _WIN32
    (void)russian;
    const auto desktop = bw::platform::MakeNativeDesktop();
    bw::report::TIntClipboard clipboard(*desktop, lcid);
    clipboard.SetText(report);
    return true;
#else
    (void)lcid;
    const std::string utf8 = bw::report::ClipboardUtf8(report, bw::report::ReportCodePage(russian));
    const auto problem = bw::platform::CopyWithClipboardClient(utf8);
    if (!problem) return true;
    Fail("report not copied: " + problem->reason);
    return !problem->reachable;
#endif
}

int Run(const Options& o) {
    // The language is decided once, from the locale of the machine described (or --lang), and
    // travels from here as an argument.
    std::unique_ptr<bw::platform::PlatformHolder> holder;
    bw::snapshot::Machine recorded;
    bool russian = false;
    if (o.snapshot) {
        // A listing alone reads only its own part of the machine.
        const bool whole = o.save_snapshot || !(o.cpu || o.smbios_list);
        recorded = bw::snapshot::ReadSnapshot(*o.snapshot, {}, {.table = whole || o.smbios_list, .processor = whole || o.cpu});
        holder = bw::snapshot::MakeSnapshotPlatform(recorded);
        russian = o.russian.value_or(bw::report::DecideRussian(holder->Get().system.UserDefaultLcid(), {}));
    } else {
        // The live machine hands its texts up in the report's code page, so the language comes
        // first, from the same locale the platform answers. The JSON takes Linux's texts in the
        // UTF-8 the system gave, except where they are also recorded: a snapshot holds them in the
        // locale's code page, whatever the language.
        const std::uint32_t user_lcid = bw::platform::MakeNativeSystemInfo()->UserDefaultLcid();
        russian = o.russian.value_or(bw::report::DecideRussian(user_lcid, {}));
        const bool utf8 = kJsonTextsStayUtf8 && o.json && !o.save_snapshot;
        const bool locale_russian = bw::report::DecideRussian(user_lcid, {});
        holder = bw::platform::MakeNativePlatform(
            {.text_code_page = utf8 ? bw::platform::AnsiCodePage::Utf8
                                    : bw::report::ReportCodePage(o.json ? locale_russian : russian)});
    }
    // Everything below, the recording included, sees the machine through the filter.
    if (o.private_mode) holder = bw::privacy::MakePrivatePlatform(std::move(holder));
    bw::platform::Platform& platform = holder->Get();

    if (o.save_snapshot) {
        const std::string note = bw::snapshot::WriteSnapshot(bw::record::RecordMachine(platform), *o.save_snapshot,
                                                             {.reading = o.snapshot.value_or(std::string()), .after_step = {}});
        if (!note.empty()) Fail(note);
    }

    const std::uint32_t lcid = platform.system.UserDefaultLcid();

    std::string text;
    bw::platform::OutputWritten written;  // why standard output took no more, once it failed
    bool printed = true, no_table = false;
    const bool listing = o.smbios_list || o.cpu;
    if (o.json) {
        const bool utf8 = kJsonTextsStayUtf8 && !o.snapshot && !o.save_snapshot;
        const bw::platform::AnsiCodePage locale_page = bw::report::LocaleCodePage(lcid);
        const bw::report::JsonOrigin origin{
            .program_version = BRINDLEWOX_VERSION,
            .snapshot = o.snapshot ? std::optional<std::string_view>(*o.snapshot) : std::nullopt,
            .texts = utf8 ? bw::platform::AnsiCodePage::Utf8 : locale_page,
            .snapshot_path = kJsonTextsStayUtf8 ? bw::platform::AnsiCodePage::Utf8 : locale_page};
        text = bw::report::RenderJson(bw::report::GatherReport(platform), origin);
    } else if (listing) {
        // A listing goes out in pieces as it is made: a table of millions of tiny structures lists
        // hundreds of megabytes. Only --copy keeps it whole.
        const bw::report::ListingSink emit = [&](std::string_view piece) {
            if (o.copy) text += piece;
            written = Print(piece, o.raw, russian);
            return static_cast<bool>(written);
        };
        if (o.smbios_list) {
            const bw::report::ListingEnd end = bw::report::SmbiosListing(platform, emit);
            no_table = end == bw::report::ListingEnd::NoTable;
            printed = end != bw::report::ListingEnd::Refused;
        }
        if (o.cpu && printed && !no_table) {
            std::optional<std::uint32_t> only;
            if (o.cpu_index) {
                only = static_cast<std::uint32_t>(std::stoul(*o.cpu_index));
                const std::uint32_t count = bw::report::ListedProcessorCount(platform);
                if (*only >= count) {
                    Fail("--cpu=" + *o.cpu_index + ": there is no processor " + *o.cpu_index +
                         (count == 1 ? "; the only processor is 0" : "; the processors are 0 to " + std::to_string(count - 1)));
                    return kExitUsage;
                }
            }
            printed = emit(bw::report::CpuListing(platform, only));
        }
    } else {
        text = bw::report::ComposeReport(platform, russian);
    }
    // Once, whatever asked for the table: why it could not be read, where the user can act on it.
    if (const std::string note = platform.smbios.AccessNote(); !note.empty()) Fail(note);
    if (no_table) {
        Fail("no SMBIOS table");
        return kExitFailure;
    }
    if (o.json) printed = static_cast<bool>(written = bw::platform::WriteConsoleText(text));
    else if (!listing) printed = static_cast<bool>(written = Print(text, o.raw, russian));
    if (!printed) {
        Fail("cannot write to standard output: " + written.failure);
        return kExitFailure;
    }
    if (o.copy && !Copy(text, russian, lcid)) return kExitFailure;
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const auto parsed = ParseCommandLine(args);
    if (!parsed) {
        Fail(parsed.Reason() + " (see --help)");
        return kExitUsage;
    }
    const Options& options = *parsed;
    if (options.help) return bw::platform::WriteConsoleText(kUsage) ? kExitDone : kExitFailure;
    if (options.version) {
        const std::string line = std::string(kProgram) + " " + BRINDLEWOX_VERSION + "\n";
        return bw::platform::WriteConsoleText(line) ? kExitDone : kExitFailure;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        Fail(e.what());
        return kExitFailure;
    }
}
