// The processor section in words: the full form and the Windows 9x listing.
#include <string>

#include "cpu/values.h"
#include "cpu/vendor.h"
#include "report/render.h"
#include "report/text.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

// Writes one cache level, or nothing at all when its size is absent, so a missing level leaves no
// label or unit behind. The tail closes the entry and also separates it from the next one.
void AppendCache(ReportText& out, std::string_view label, const std::optional<std::int64_t>& kb,
                 std::string_view tail, bool russian) {
    if (!kb) return;
    out += label;
    out += Number(*kb);
    out += Say(Word::KB, russian);
    out += tail;
}

}  // namespace

// Appends through a ReportText that refers to the caller's bytes, so each piece is converted for
// the target as it is added and there is nothing to return.
void RenderProcessor(std::string& bytes, const ProcessorFacts& facts, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    const bool ru = style.russian;
    out += Say(Word::CpuHeader, ru);
    if (facts.packages > 1) {
        out += Say(Word::CpuPlural, ru);
        out += Number(facts.packages);
        out += " x ";
    } else {
        out += "\r\n";
    }
    out += facts.name;
    out += Say(Word::At, ru);
    out += Number(facts.current_speed_mhz);
    out += Say(Word::MHz, ru);
    out += ".\r\n";

    // Without core figures the whole line goes, its line break included.
    if (facts.cores) {
        out += Say(Word::CoreCount, ru);
        out += Number(facts.cores->cores);
        out += Say(Word::CoresEnabled, ru);
        out += Number(facts.cores->cores_enabled);
        out += Say(Word::ThreadsCount, ru);
        out += Number(facts.cores->threads);
        out += ".\r\n";
    }

    // The three levels share one line. The L1 and L2 tails end in a blank, so the line ends in one
    // when L3 is absent.
    AppendCache(out, "L1 Cache: ", facts.l1_cache_kb, ". ", ru);
    AppendCache(out, "L2 Cache: ", facts.l2_cache_kb, ". ", ru);
    AppendCache(out, "L3 Cache: ", facts.l3_cache_kb, ".", ru);

    // The cache line is left open, so the serial brings its own line break.
    if (facts.serial) {
        out += "\r\ns/n ";
        out += *facts.serial;
        out += ".";
    }
}

void RenderProcessor9x(std::string& bytes, const Processor9xFacts& facts, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    const bool ru = style.russian;
    out += Say(Word::Processor9x, ru);
    // The plural counts packages, while the printed figure stays the one the system reports.
    if (facts.packages > 1) {
        // With 2 packages and 4 logical processors this prints "4 x "; 1 package with 2 takes the
        // other branch and prints no figure.
        out += Say(Word::Plural9x, ru);
        out += "\r\n";
        out += Number(facts.logical_processors);
        out += " x ";
    } else {
        out += "\r\n";
    }
    out += facts.name;
    out += facts.hyper_threading ? " HT " : " ";
    out += Say(Word::At9x, ru);
    out += " ";
    // The speed's form depends on the style's locale, not only on the report language.
    out += cpu::SpeedText(facts.speed_mhz, style.locale);
    out += "\r\n";
    out += cpu::SignatureText(facts.family, facts.model, facts.stepping);
}

}  // namespace bw::report
