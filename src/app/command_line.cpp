/*
 * Turns the words of the command line into an Options value or a one-line reason for refusing
 * them, and supplies the help, version and program-name texts. One table describes the options;
 * the parser walks the words from left to right, looks each up there and lets the entry's function
 * store the value. Rules about combinations are checked only after the last word, once everything
 * given is known. The help text is written separately from the table, so a change to an option has
 * to be made in both.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/snapshot/snapshot_io.h"

#ifndef BRINDLEWOX_VERSION
// Used when the build defines no version; the version line then reads "brindlewox 0".
#define BRINDLEWOX_VERSION "0"
#endif

namespace bw::app {
namespace {

#ifdef _WIN32
constexpr std::string_view kProgram = "brindlewox-cli.exe";
// The paragraph differs by platform because the locale comes from different places. It has to end
// in a line break, as UsageText() appends the next option straight after it.
constexpr std::string_view kLanguageRule =
    "  --lang en|ru         report language; without it, Russian when the user's\n"
    "                       locale (the regional settings of the Control Panel) is\n"
    "                       Russian; with --snapshot, the recorded machine's locale\n";
#else
constexpr std::string_view kProgram = "brindlewox";
constexpr std::string_view kLanguageRule =
    "  --lang en|ru         report language; without it, Russian when the locale is a\n"
    "                       Russian one (any ru: ru_RU, ru_UA, ru_BY, bare ru), the\n"
    "                       locale being the first of LC_ALL, LC_MESSAGES and LANG\n"
    "                       that is set and not empty; with --snapshot, the recorded\n"
    "                       machine's locale\n";
#endif

// Nothing refuses a value; Value accepts one after '=' or as the next word; OptionalValue accepts
// one only after '=', so a word that follows it is never swallowed.
enum class Takes { Nothing, Value, OptionalValue };

// What one option does with its value (none for a flag, or an optional value left out): empty when
// taken, otherwise why it is refused.
using Take = std::string (*)(Options&, std::optional<std::string_view> value);

struct OptionRule {
    std::string_view name;
    std::string_view short_name;  // empty when there is none
    Takes takes;
    Take take;
    // Report doubles as "replaces nothing": the parser treats an entry with any other output as
    // one that prints in place of the report.
    Output output = Output::Report;  // what it prints in place of the report, if anything
};

bool AllDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

// The slot is written only when the directory is accepted. An empty one can arrive as
// "--snapshot=" or as an empty next word, and both are refused here.
std::string TakeDirectory(std::optional<std::string>& slot, std::string_view option, std::string_view dir) {
    if (dir.empty()) return std::string(option) + " needs a directory";
    slot = std::string(dir);
    return {};
}

// Checks the form of the number only. Whether the machine has that processor is settled by the
// run, which has the platform at hand.
std::string TakeProcessorNumber(Options& o, std::string_view n) {
    if (n.empty()) return "--cpu= needs a processor number after the '=', counting from 0";
    std::uint32_t index = 0;
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), index);
    // Nine digits at most, so the largest value, 999999999, fits in 32 bits. Signs and spaces are
    // refused, while leading zeros pass: "007" is processor 7.
    if (n.size() > 9 || !AllDigits(n) || ec != std::errc{} || end != n.data() + n.size())
        return "--cpu=N takes a processor number, not '" + std::string(n) + "'";
    o.cpu_index = index;
    return {};
}

// The size must equal the number of entries. A spare one would be zero-filled, with an empty name
// that FindRule() matches to an empty argument and a null function to call. The functions of Value
// entries dereference their value unchecked, relying on the parser to have supplied it.
constexpr std::array<OptionRule, 11> kOptions{{
    {"--lang", "", Takes::Value,
     [](Options& o, std::optional<std::string_view> v) -> std::string {
         if (*v != "en" && *v != "ru") return "--lang takes en or ru, not '" + std::string(*v) + "'";
         // Left unset when the option is absent, which lets the run decide the language from the
         // locale.
         o.russian = *v == "ru";
         return {};
     }},
    {"--snapshot", "", Takes::Value,
     [](Options& o, std::optional<std::string_view> v) { return TakeDirectory(o.snapshot, "--snapshot", *v); }},
    {"--save-snapshot", "", Takes::Value,
     [](Options& o, std::optional<std::string_view> v) { return TakeDirectory(o.save_snapshot, "--save-snapshot", *v); }},
    {"--raw", "", Takes::Nothing, [](Options& o, std::optional<std::string_view>) { return (o.raw = true, std::string()); }},
    {"--copy", "", Takes::Nothing, [](Options& o, std::optional<std::string_view>) { return (o.copy = true, std::string()); }},
    {"--private", "-z", Takes::Nothing,
     [](Options& o, std::optional<std::string_view>) { return (o.private_mode = true, std::string()); }},
    {"--smbios-list", "", Takes::Nothing, [](Options&, std::optional<std::string_view>) { return std::string(); },
     Output::SmbiosList},
    // --cpu alone lists every processor; the value, when given, is written --cpu=N.
    {"--cpu", "", Takes::OptionalValue,
     [](Options& o, std::optional<std::string_view> v) { return v ? TakeProcessorNumber(o, *v) : std::string(); },
     Output::Cpu},
    {"--json", "", Takes::Nothing, [](Options&, std::optional<std::string_view>) { return std::string(); }, Output::Json},
    {"--help", "-h", Takes::Nothing, [](Options& o, std::optional<std::string_view>) { return (o.help = true, std::string()); }},
    {"--version", "", Takes::Nothing, [](Options& o, std::optional<std::string_view>) { return (o.version = true, std::string()); }},
}};

// Options that cannot stand together, and why, beside two that each print in place of the report.
struct Conflict {
    std::string_view first, second, why;
};
// Both names must be spelled as in kOptions: a name FindRule() doesn't know gives null, which is
// never among the given options, and the pair would silently never apply. The first pair that
// matches is the one reported.
constexpr std::array<Conflict, 2> kConflicts{{
    {"--json", "--raw", "--raw writes the report's clipboard bytes, --json the facts"},
    {"--json", "--copy", "the clipboard takes the report, not its facts"},
}};

// Returns a pointer into the static table, so two spellings of one option yield the same pointer
// and the parser can compare pointers to find repeats.
const OptionRule* FindRule(std::string_view name) {
    for (const OptionRule& rule : kOptions)
        if (rule.name == name || (!rule.short_name.empty() && rule.short_name == name)) return &rule;
    return nullptr;
}

}  // namespace

// Stops at the first word it can't accept. The checks on combinations come after the loop, so an
// unknown option is reported ahead of a conflict, wherever the two stand.
base::Parsed<Options> ParseCommandLine(const std::vector<std::string_view>& args) {
    Options o;
    std::vector<const OptionRule*> given;
    const OptionRule* previous = nullptr;  // the option just before, when it took no value
    const OptionRule* other_output = nullptr;  // a second option printing in place of the report
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Only the first "--" ends the options; a second one is refused as an unexpected argument.
        if (arg == "--" && !options_ended) {
            options_ended = true;
            continue;
        }
        std::optional<std::string_view> inline_value;
        if (arg.starts_with("--") && !options_ended) {
            // Splits at the first '=' only, so "--snapshot=a=b" names the directory "a=b". Short
            // options are not split: "-z=1" stays whole and is unknown.
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                inline_value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // After "--" nothing is looked up, so whatever follows is an unexpected argument even if
        // it spells an option.
        const OptionRule* rule = options_ended ? nullptr : FindRule(arg);
        if (rule == nullptr) {
            // A lone "-" is too short to count as an option and falls through to the unexpected
            // arguments.
            if (!options_ended && args[i].size() > 1 && args[i].starts_with("-"))
                return base::Unparsed{"unknown option '" + std::string(args[i]) + "'"};
            std::string why = "unexpected argument '" + std::string(args[i]) + "'";
            // "--cpu 3" means --cpu=3: the value of an optional one goes after '='.
            if (previous != nullptr && previous->takes == Takes::OptionalValue && !args[i].empty() && AllDigits(args[i]))
                why += " (for processor " + std::string(args[i]) + " write " + std::string(previous->name) + "=" +
                       std::string(args[i]) + ")";
            return base::Unparsed{why};
        }
        // Compares rules, not spellings, so "-z --private" counts as given twice.
        if (std::find(given.begin(), given.end(), rule) != given.end())
            return base::Unparsed{"option " + std::string(rule->name) + " is given twice"};
        given.push_back(rule);

        std::optional<std::string_view> value = inline_value;
        if (rule->takes == Takes::Nothing && inline_value)
            return base::Unparsed{"option " + std::string(arg) + " takes no value"};
        if (rule->takes == Takes::Value && !inline_value) {
            if (i + 1 >= args.size()) return base::Unparsed{"option " + std::string(arg) + " needs a value"};
            // The next word is taken whatever it looks like: "--snapshot --raw" reads from a
            // directory named "--raw". Advancing i keeps it from being parsed again as an option.
            value = args[++i];
        }
        // Called only after the value has been matched against what the option takes, so a Value
        // entry's function has one to read.
        if (std::string why = rule->take(o, value); !why.empty()) return base::Unparsed{why};
        if (rule->output != Output::Report) {
            // The first replacing output stays in o.output and the second is only remembered; a
            // third changes nothing, since two are enough for the refusal below.
            if (o.output == Output::Report) o.output = rule->output;
            else if (other_output == nullptr) other_output = rule;
        }
        // Lives for one word: "--cpu 3" gets the hint about '=', "--cpu=2 3" and "--cpu --raw 3"
        // do not.
        previous = rule->takes == Takes::OptionalValue && !inline_value ? rule : nullptr;
    }
    if (other_output != nullptr) {
        // Ordered by the enum's values, so the message reads the same whichever option came first.
        // The two differ, because a repeated option has already been refused.
        auto [first, second] = std::minmax(o.output, other_output->output);
        const auto name = [](Output out) {
            // The search always finds an entry, as both outputs were taken from the table and
            // neither is Report.
            return std::find_if(kOptions.begin(), kOptions.end(), [out](const OptionRule& r) { return r.output == out; })->name;
        };
        return base::Unparsed{std::string(name(first)) + " and " + std::string(name(second)) +
                              " cannot be given together: each prints in place of the report"};
    }
    for (const Conflict& c : kConflicts)
        if (std::find(given.begin(), given.end(), FindRule(c.first)) != given.end() &&
            std::find(given.begin(), given.end(), FindRule(c.second)) != given.end())
            return base::Unparsed{std::string(c.first) + " and " + std::string(c.second) + " cannot be given together: " +
                                  std::string(c.why)};
    // Saving over the snapshot being read would replace what it holds with what its replay answers.
    if (o.snapshot && o.save_snapshot &&
        (*o.snapshot == *o.save_snapshot || snapshot::SameDirectory(*o.snapshot, *o.save_snapshot)))
        return base::Unparsed{"--snapshot and --save-snapshot name the same directory"};
    return o;
}

std::string UsageText() {
    // The synopsis under the program's name, whichever it is, wrapped within 80 columns.
    constexpr std::string_view kSynopsis[] = {"[--lang en|ru]", "[--snapshot DIR]", "[--save-snapshot DIR]",
                                              "[--raw]",        "[--copy]",         "[-z|--private]",
                                              "[--smbios-list]", "[--cpu[=N]]",     "[--json]",
                                              "[--help]",        "[--version]"};
    const std::string head = "Usage: " + std::string(kProgram);
    // The whole text grows in out, while line mirrors just the current row to measure its width.
    std::string out = head, line = head;
    for (const std::string_view item : kSynopsis) {
        // The 1 is the space before the item, and exactly 80 columns still fit. With the 17-column
        // "Usage: brindlewox", the row reaches 79 after "[--raw]"; "[--copy]" would make it 88 and
        // so starts the next row, indented by those 17 columns.
        if (line.size() + 1 + item.size() > 80) {
            out += "\n" + std::string(head.size(), ' ');
            line = std::string(head.size(), ' ');
        }
        out += " " + std::string(item);
        line += " " + std::string(item);
    }
    out += "\n";
    out +=
        "Prints a summary of this computer's hardware and operating system.\n"
        "\n";
    out += kLanguageRule;
    // The literal for "Processors 0" to "15:" is split after its last byte escape because a hex
    // escape takes in every hex digit that follows, and would absorb the 15.
    out +=
        "  --snapshot DIR       compose the report from a recorded machine, not this one\n"
        "  --save-snapshot DIR  record everything this machine answers into DIR, then\n"
        "                       print the report\n"
        "  --raw                write the report bytes as they go to the clipboard\n"
        "                       (single-byte ANSI, Russian in Windows-1251, CR LF line\n"
        "                       breaks, no final line break); the listings too\n"
        "  --copy               also put the report on the system clipboard\n"
        "  -z, --private        mask every serial number and the computer name (\"--\"),\n"
        "                       in the report, the clipboard, the listings and a\n"
        "                       snapshot saved with it\n"
        "  --smbios-list        list the SMBIOS structures instead of the report\n"
        "  --cpu                list what is known of the logical processors instead of\n"
        "                       the report, processors that answer alike once\n"
        "                       (\"Processors 0\xE2\x80\x93" "15:\"); the identification reaches\n"
        "                       processors 0 to 31, the listing names the rest\n"
        "  --cpu=N              the same for logical processor N alone (counting from 0)\n"
        "  --json               print the report's facts as one JSON object (UTF-8)\n"
        "                       instead of the report, the same in either language;\n"
        "                       with --private a serial number reads \"--\"\n"
        "  -h, --help           show this help and exit\n"
        "  --version            show the version and exit\n"
        "  --                   end the options (this program takes no other arguments)\n"
        "\n"
        "Each option may be given once. --json, --cpu and --smbios-list each print in\n"
        "place of the report, so one of them at most, and --json with neither --raw\n"
        "nor --copy.\n"
        "Exit status: 0 done, 1 failure (the message names what failed), 2 bad command\n"
        "line.\n";
    return out;
}

// Uses the plain name on both platforms, unlike the usage line, which gives the Windows
// executable's own name.
std::string VersionLine() { return std::string("brindlewox ") + BRINDLEWOX_VERSION + "\n"; }

std::string_view ProgramName() { return "brindlewox"; }

}  // namespace bw::app
