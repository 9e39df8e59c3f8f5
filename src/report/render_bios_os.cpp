// The BIOS section and the operating-system section in words. The report ends with the latter,
// without a final line break.
#include <string>

#include "report/render.h"
#include "report/short_date.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

// The break goes before a text and not after it, so the list ends without one and an empty list
// adds nothing.
template <class Text>
void AppendLines(ReportText& out, const std::vector<Text>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) out += "\r\n";
        out += texts[i];
    }
}

}  // namespace

// The first source present is used alone, in the order bios_key, system_key, rom. A bios_key that
// is present but has no vendor, version or date set therefore writes nothing, and system_key is
// not tried in its place.
void RenderBios(std::string& bytes, const BiosFacts& facts, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    if (facts.bios_key) {
        const auto& key = *facts.bios_key;
        // The heading comes with the vendor; the version and date follow even without it.
        if (key.vendor) {
            out += "\r\n\r\nBIOS\r\n";
            out += *key.vendor;
        }
        if (key.version) {
            out += " ";
            out += *key.version;
        }
        if (key.release_date) {
            out += "\r\n";
            out += *key.release_date;
        }
    } else if (facts.system_key) {
        const auto& key = *facts.system_key;
        if (key.version_lines) {
            out += "\r\n\r\nBIOS\r\n";
            AppendLines(out, *key.version_lines);
        }
        if (key.date) {
            // With no version lines no heading is out yet, so the date brings its own, on the same
            // line as itself.
            if (!key.version_lines) out += "\r\n\r\nBIOS ";
            out += *key.date;
        }
    } else if (facts.rom) {
        out += "\r\n\r\nBIOS\r\n";
        // A ROM whose texts are absent still gets its heading, with question marks below it; an
        // empty list of texts leaves the heading alone.
        if (facts.rom->texts) AppendLines(out, *facts.rom->texts);
        else out += "???";
    }
}

void RenderOperatingSystem(std::string& bytes, const OperatingSystemFacts& facts, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    const bool ru = style.russian;
    out += Say(Word::OsHeader, ru);
    if (facts.linux_system) {
        const auto& l = *facts.linux_system;
        out += l.pretty_name;
        out += l.bits == 64 ? " 64-bit " : " 32-bit ";
        out += l.kernel;
    } else {
        out += facts.windows_description;
    }
    out += ".";
    const std::string date =
        facts.install_date ? FormatShortDate(style.locale.short_date, *facts.install_date) : std::string();
    // A missing install date and a picture that formats to nothing both end up as an empty text,
    // and the label goes with it.
    if (!date.empty()) {
        out += "\r\n";
        out += Say(Word::InstallDate, ru);
        out += date;
        out += ".";
    }
    if (facts.wine) {
        out += "\r\n";
        out += Say(Word::WineLine, ru);
    }
}

}  // namespace bw::report
