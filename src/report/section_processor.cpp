// The processor section: the NT form from the SMBIOS processor structure and its cache links with the
// facade's name, and the Windows 9x listing from CPUID alone.
#include "report/section_processor.h"

#include <string_view>

#include "report/sections.h"
#include "report/text.h"
#include "report/vocabulary.h"
#include "smbios/smbios_reader.h"

namespace bw::report {
namespace {

// The core figures exist from table version 2.5 on. The test compares the version texts byte by
// byte, as the firmware's texts have always been compared: "2.10" counts as below "2.5".
constexpr std::string_view kFirstVersionWithCores = "2.5";

struct CacheLink {
    std::string_view label;
    std::uint16_t handle;
    const smbios::TCacheInformation* record;
    std::string_view tail;
};

void AppendCacheLine(std::string& report, const smbios::TProcessorInformation& p, bool russian) {
    const std::string_view unit = Say(Word::KB, russian);
    const CacheLink links[] = {
        {"L1 Cache: ", p.L1CacheHandle(), p.L1CacheInfo(), ". "},
        {"L2 Cache: ", p.L2CacheHandle(), p.L2CacheInfo(), ". "},
        {"L3 Cache: ", p.L3CacheHandle(), p.L3CacheInfo(), "."},
    };
    for (const CacheLink& link : links) {
        // Each level stands alone: a failure in one leaves the others.
        try {
            if (link.handle == 0 || link.record == nullptr) continue;
            std::string part(link.label);
            part += Number(link.record->InstalledSizeKB());
            part += unit;
            part += link.tail;
            report += part;
        } catch (...) {
        }
    }
}

}  // namespace

void AppendProcessorSection(std::string& report, const smbios::TSmbiosReader& reader,
                            ProcessorFacts& facts, bool russian) {
    if (!reader.HasProcessorInfo()) return;
    const auto& processors = reader.ProcessorInfo();
    const smbios::TProcessorInformation& p = processors.front();

    report += Say(Word::CpuHeader, russian);
    if (processors.size() > 1) {
        report += Say(Word::CpuPlural, russian);
        report += Number(static_cast<std::int64_t>(processors.size()));
        report += " x ";
    } else {
        report += "\r\n";
    }
    report += facts.Name();
    report += Say(Word::At, russian);
    report += Number(p.CurrentSpeed());
    report += Say(Word::MHz, russian);
    report += ".\r\n";

    if (reader.SMBiosVersionText() >= kFirstVersionWithCores && p.CoreCount() > 0) {
        report += Say(Word::CoreCount, russian);
        report += Number(p.CoreCount());
        report += Say(Word::CoresEnabled, russian);
        report += Number(p.CoreEnabled());
        report += Say(Word::ThreadsCount, russian);
        report += Number(p.ThreadCount());
        report += ".\r\n";
    }

    AppendCacheLine(report, p, russian);

    const std::string_view serial = p.SerialNumberText();
    if (!Trim(LowerAscii(serial)).empty() && !IsPlaceholder(serial, {"fill", "none", "n/a"})) {
        report += "\r\ns/n ";
        report += serial;  // as delivered, untrimmed
        report += ".";
    }
}

void AppendProcessorListing9x(std::string& report, ProcessorFacts& facts, bool russian) {
    report += Say(Word::Processor9x, russian);
    unsigned count = facts.Count();
    const bool ht = facts.HyperThreading();
    const std::string_view ht_text = ht ? " HT " : " ";
    // Two logical processors per package with hyper-threading: the plural counts packages, while
    // the printed figure stays the one the system reports.
    if (count > 1 && ht) count >>= 1;
    if (count > 1) {
        report += Say(Word::Plural9x, russian);
        report += "\r\n";
        report += facts.CountText();
        report += " x ";
    } else {
        report += "\r\n";
    }
    report += facts.Name();
    report += ht_text;
    report += Say(Word::At9x, russian);
    report += " ";
    report += facts.SpeedText();
    report += "\r\n";
    report += facts.SignatureText();
}

void ComposeProcessorSection(ReportContext& ctx) {
    if (ctx.smbios == nullptr) return;
    const auto facts = FacadeProcessorFacts(ctx.platform);
    AppendProcessorSection(ctx.report, *ctx.smbios, *facts, UseRussian());
}

void ComposeProcessorListing9x(ReportContext& ctx) {
    const auto facts = FacadeProcessorFacts(ctx.platform);
    AppendProcessorListing9x(ctx.report, *facts, UseRussian());
}

}  // namespace bw::report
