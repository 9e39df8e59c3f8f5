/*
 * Turns the command line into an Options value, or into one message saying why it is refused, and
 * writes the help and version texts. A table of rules gives each option its spelling, the way it
 * takes a value and the function that stores it; the parser walks the arguments once from left to
 * right, finds the rule and calls that function. Checks that need the whole line, conflicting
 * pairs and a snapshot saved over itself, come after the walk. Whether a processor number exists
 * on the machine is not decided here, as no machine is open yet.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/snapshot/snapshot_io.h"

#ifndef BRINDLEWOX_VERSION
// Lets the file compile when the build defines no version; a definition must be a string literal,
// as VersionLine joins it to text.
#define BRINDLEWOX_VERSION "0"
#endif

namespace bw::app {
namespace {

#ifdef _WIN32
// Appears only in the usage text; messages use ProgramName, which is the same on every system.
constexpr std::string_view kProgram = "brindlewox-cli.exe";
constexpr std::string_view kLanguageRule =
    "  --lang en|ru         report language; otherwise Russian exactly when the user's locale\n"
    "                       (the regional settings of the Control Panel) is Russian, or with\n"
    "                       --snapshot that of the recorded machine\n";
#else
constexpr std::string_view kProgram = "brindlewox";
constexpr std::string_view kLanguageRule =
    "  --lang en|ru         report language; otherwise Russian exactly for a Russian locale, that\n"
    "                       of LC_ALL, LC_MESSAGES or LANG, the first one set and not empty, or\n"
    "                       with --snapshot that of the recorded machine\n";
#endif

// Value accepts both "--lang=ru" and "--lang ru". OptionalValue accepts only the '=' form, because
// a separate word could not be told from a stray argument.
enum class Takes { Nothing, Value, OptionalValue };

// What one option does with its value (none for a flag, or an optional value left out): empty when
// taken, otherwise why it is refused.
using Take = std::string (*)(Options&, std::optional<std::string_view> value);

struct OptionRule {
    std::string_view name;
    std::string_view short_name;  // empty when there is none
    Takes takes;
    Take take;
};

// True for an empty text too, so callers test for that themselves.
bool AllDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

// Refuses only an empty name, as in "--snapshot="; whether the directory exists shows when it is
// used.
std::string TakeDirectory(std::optional<std::string>& slot, std::string_view option, std::string_view dir) {
    if (dir.empty()) return std::string(option) + " needs a directory";
    slot = std::string(dir);
    return {};
}

std::string TakeProcessorNumber(Options& o, std::string_view n) {
    if (n.empty()) return "--cpu= needs a processor number after the '=', counting from 0";
    std::uint32_t index = 0;
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), index);
    // Nine digits at most keep the number within 32 bits (999999999 is below 4294967295). The
    // length counts leading zeros: "007" is 7, but ten digits are refused even for a small number.
    // Signs and trailing letters fail the digit test.
    if (n.size() > 9 || !AllDigits(n) || ec != std::errc{} || end != n.data() + n.size())
        return "--cpu=N takes a processor number, not '" + std::string(n) + "'";
    o.cpu_index = index;
    return {};
}

// The size must equal the number of rules. A larger one would leave blank rules at the end, whose
// empty name matches an empty argument and whose function pointer is null.
constexpr std::array<OptionRule, 11> kOptions{{
    {"--lang", "", Takes::Value,
     [](Options& o, std::optional<std::string_view> v) -> std::string {
         // Dereferencing is sound because the parser never calls a Takes::Value rule without a
         // value.
         if (*v != "en" && *v != "ru") return "--lang takes en or ru, not '" + std::string(*v) + "'";
         // Set only here, so an empty russian means that the locale decides.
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
    {"--smbios-list", "", Takes::Nothing,
     [](Options& o, std::optional<std::string_view>) { return (o.smbios_list = true, std::string()); }},
    // --cpu alone lists every processor; the value, when given, is written --cpu=N.
    {"--cpu", "", Takes::OptionalValue,
     [](Options& o, std::optional<std::string_view> v) {
         o.cpu = true;
         return v ? TakeProcessorNumber(o, *v) : std::string();
     }},
    {"--json", "", Takes::Nothing, [](Options& o, std::optional<std::string_view>) { return (o.json = true, std::string()); }},
    {"--help", "-h", Takes::Nothing, [](Options& o, std::optional<std::string_view>) { return (o.help = true, std::string()); }},
    {"--version", "", Takes::Nothing, [](Options& o, std::optional<std::string_view>) { return (o.version = true, std::string()); }},
}};

// Options that cannot stand together, and why.
struct Conflict {
    // Both names must be long names spelled as in kOptions: for an unknown one FindRule gives
    // null, which is never among the given options, and the conflict would not be noticed.
    std::string_view first, second, why;
};
constexpr std::array<Conflict, 5> kConflicts{{
    {"--cpu", "--smbios-list", "each prints its listing in place of the report"},
    {"--json", "--raw", "--raw writes the report's clipboard bytes, --json the facts"},
    {"--json", "--copy", "the clipboard takes the report, not its facts"},
    {"--json", "--smbios-list", "each prints in place of the report"},
    {"--json", "--cpu", "each prints in place of the report"},
}};

// The pointer leads into the static table, so its address identifies the option whichever spelling
// was used. The test for an empty short name keeps an empty argument from matching the rules that
// have none.
const OptionRule* FindRule(std::string_view name) {
    for (const OptionRule& rule : kOptions)
        if (rule.name == name || (!rule.short_name.empty() && rule.short_name == name)) return &rule;
    return nullptr;
}

}  // namespace

// The first problem met ends the parsing, and the partly filled Options is dropped with it.
base::Parsed<Options> ParseCommandLine(const std::vector<std::string_view>& args) {
    Options o;
    std::vector<const OptionRule*> given;
    const OptionRule* previous = nullptr;  // the option just before, when it took no value
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inline_value;
        // Only long options are split, at the first '=': "--snapshot=a=b" names the directory
        // "a=b", while "-z=1" stays whole and is an unknown option.
        if (arg.starts_with("--")) {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                inline_value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        const OptionRule* rule = FindRule(arg);
        if (rule == nullptr) {
            // A lone "-" or an empty argument is not taken for an option and gets the message
            // below.
            if (args[i].size() > 1 && args[i].starts_with("-"))
                return base::Unparsed{"unknown option '" + std::string(args[i]) + "'"};
            std::string why = "unexpected argument '" + std::string(args[i]) + "'";
            // "--cpu 3" means --cpu=3: the value of an optional one goes after '='.
            if (previous != nullptr && previous->takes == Takes::OptionalValue && !args[i].empty() && AllDigits(args[i]))
                why += " (for processor " + std::string(args[i]) + " write " + std::string(previous->name) + "=" +
                       std::string(args[i]) + ")";
            return base::Unparsed{why};
        }
        // Compares rules, not spellings, so "-z --private" counts as a repeat.
        if (std::find(given.begin(), given.end(), rule) != given.end())
            return base::Unparsed{"option " + std::string(rule->name) + " is given twice"};
        given.push_back(rule);

        std::optional<std::string_view> value = inline_value;
        // Also refuses "--raw=", where the value is present but empty.
        if (rule->takes == Takes::Nothing && inline_value)
            return base::Unparsed{"option " + std::string(arg) + " takes no value"};
        if (rule->takes == Takes::Value && !inline_value) {
            if (i + 1 >= args.size()) return base::Unparsed{"option " + std::string(arg) + " needs a value"};
            // The next word is taken whatever it looks like, so "--snapshot --raw" names a
            // directory "--raw"; advancing i keeps it from being read again as an option.
            value = args[++i];
        }
        if (std::string why = rule->take(o, value); !why.empty()) return base::Unparsed{why};
        // Any option in between clears the hint: "--cpu 3" gets it, "--cpu --raw 3" and "--cpu=2
        // 3" do not.
        previous = rule->takes == Takes::OptionalValue && !inline_value ? rule : nullptr;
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
    // The synopsis under the program's name, whichever it is, wrapped at the width of the lines below.
    constexpr std::string_view kSynopsis[] = {"[--lang en|ru]", "[--snapshot DIR]", "[--save-snapshot DIR]",
                                              "[--raw]",        "[--copy]",         "[--private]",
                                              "[--smbios-list]", "[--cpu[=N]]",     "[--json]",
                                              "[--help]",        "[--version]"};
    const std::string head = "Usage: " + std::string(kProgram);
    std::string out = head, line = head;
    for (const std::string_view item : kSynopsis) {
        // A row may fill 88 columns exactly. After "Usage: brindlewox" (17) the rows grow to 32,
        // 49, 71, 79 and 88, so [--copy] still fits and [--private] wraps; the longer Windows name
        // wraps before [--copy].
        if (line.size() + 1 + item.size() > 88) {
            out += "\n" + std::string(head.size(), ' ');
            // Only the current row is measured, so it restarts as the indent under the program's
            // name.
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
    // In the --cpu text the literal is broken after \x93 because a hex escape takes every hex
    // digit that follows, and would swallow the "15".
    out +=
        "  --snapshot DIR       compose the report from a recorded machine instead of this one\n"
        "  --save-snapshot DIR  record everything this machine answers into DIR, then print the report\n"
        "  --raw                write the report bytes as they go to the clipboard (single-byte ANSI,\n"
        "                       Russian in Windows-1251, CR LF line breaks, no final line break)\n"
        "  --copy               also put the report on the system clipboard\n"
        "  -z, --private        mask every serial number and the computer name (\"--\"), in the report,\n"
        "                       the clipboard, the listings and a snapshot saved with it\n"
        "  --smbios-list        list the SMBIOS structures instead of the report\n"
        "  --cpu                list what is known of the logical processors instead of the report,\n"
        "                       processors that answer alike once (\"Processors 0\xE2\x80\x93" "15:\"); the\n"
        "                       identification reaches processors 0 to 31, the listing names the rest\n"
        "  --cpu=N              the same for logical processor N alone (counting from 0)\n"
        "  --json               print the report's facts as one JSON object (UTF-8) instead of the\n"
        "                       report; the same in either language, so --lang has no effect on it;\n"
        "                       with --private a serial number reads \"--\"\n"
        "  -h, --help           show this help and exit\n"
        "  --version            show the version and exit\n"
        "\n"
        "Each option may be given once; --json goes with none of --raw, --copy, --smbios-list and\n"
        "--cpu, and --cpu not with --smbios-list.\n"
        "Exit status: 0 done, 1 failure (the message names what failed), 2 bad command line.\n";
    return out;
}

std::string VersionLine() { return std::string("brindlewox ") + BRINDLEWOX_VERSION + "\n"; }

std::string_view ProgramName() { return "brindlewox"; }

}  // namespace bw::app
