/*
 * Builds a Windows name, version and service pack text from several sources and joins them into
 * one report line. ReadWindowsVersion splits on the platform id: a 9x record is named from its own
 * fields and returned at once, while an NT record gets a product word, then an edition, then its
 * service pack and version. These steps append to one shared name, so their order is the order of
 * the words. Where the record's number does not settle the product, ReadVerOutput takes word and
 * version from the "ver" text instead. WindowsDescription joins the parts and leaves out blank
 * ones.
 */
#include "osinfo/windows_version.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/c_text.h"
#include "platform/reads.h"

namespace bw::osinfo {
namespace {

using namespace platform::reads;

constexpr std::uint8_t kWorkstation = 1;
constexpr std::uint8_t kDomainController = 2;
constexpr std::uint8_t kServer = 3;

constexpr std::uint16_t kArchX86 = 0;
constexpr std::uint16_t kArchIa64 = 6;
constexpr std::uint16_t kArchX64 = 9;

constexpr std::uint16_t kSuiteEnterprise = 0x0002;
constexpr std::uint16_t kSuiteEmbedded = 0x0040;
constexpr std::uint16_t kSuiteDatacenter = 0x0080;
constexpr std::uint16_t kSuitePersonal = 0x0200;
constexpr std::uint16_t kSuiteBlade = 0x0400;
constexpr std::uint16_t kSuiteStorageServer = 0x2000;
constexpr std::uint16_t kSuiteComputeCluster = 0x4000;


// Version words of major 6 and 10 by minor: workstation form, any other product type.
struct VersionWord {
    std::uint32_t major, minor;
    std::string_view workstation, other;
};
// The words end in a blank because the edition is appended directly. 6.2 has no row since such
// records are named from the "ver" output.
constexpr std::array kVersionWords{
    VersionWord{6, 0, "Vista ", "Server 2008 "},
    VersionWord{6, 1, "7 ", "Server 2008 R2 "},
    VersionWord{6, 3, "8.1 ", "Server 2012 R2 "},
    VersionWord{10, 0, "10 ", "Server 2016 "},
};

// Markers of the "ver" output for a 6.2 record, in the order they are tried.
struct VerMarker {
    std::string_view marker, workstation, other;
};
// The leading blank ties a marker to the start of the number, so " 10" does not match inside
// "6.3.10".
constexpr std::array kVerMarkers{
    VerMarker{" 6.2", "8 ", "Server 2012 "},
    VerMarker{" 6.3", "8.1 ", "Server 2012 R2 "},
    VerMarker{" 10", "10 ", "Server 10 "},
};

// A suite-bit ladder: the first entry whose bit is set wins, else the last text.
struct SuiteEdition {
    std::uint16_t bit;
    std::string_view text;
};

// The order of the entries is the precedence when several bits are set: a mask of 0x0082 yields
// the Datacenter text where that entry stands before Enterprise.
std::string_view Ladder(std::uint16_t suite, std::initializer_list<SuiteEdition> ladder, std::string_view otherwise) {
    for (const auto& e : ladder)
        if (suite & e.bit) return e.text;
    return otherwise;
}

// The keys are upper case because the registry text is upper-cased before it is compared.
constexpr std::array kProductOptions{
    std::pair<std::string_view, std::string_view>{"WINNT", "Workstation"},
    std::pair<std::string_view, std::string_view>{"LANMANNT", "Server"},
    std::pair<std::string_view, std::string_view>{"SERVERNT", "Advanced Server"},
};

// 1-based position of needle in text, 0 when absent.
std::size_t Pos(std::string_view needle, std::string_view text) {
    auto p = text.find(needle);
    return p == std::string_view::npos ? 0 : p + 1;
}

// Count characters from the 1-based index; nothing for a count of 0 or less or an index past the end.
std::string Copy(std::string_view text, std::size_t index, std::ptrdiff_t count) {
    if (count <= 0 || index < 1 || index > text.size()) return {};
    // A count that runs past the end is cut there by substr.
    return std::string(text.substr(index - 1, static_cast<std::size_t>(count)));
}

// Signed on purpose: when the end marker is missing (position 0) or lies before the start, the
// result is zero or negative and Copy returns an empty text.
std::ptrdiff_t Span(std::size_t from, std::size_t to) {
    return static_cast<std::ptrdiff_t>(to) - static_cast<std::ptrdiff_t>(from);
}

bool IsBlankText(std::string_view t) {
    // The cast keeps bytes from 0x80 up from counting as negative and so as blank. An empty text
    // is blank too.
    return std::all_of(t.begin(), t.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

std::string Dotted(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // Three ints of at most 11 characters, two dots and the NUL need 36 bytes.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%d.%d.%d", static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
    return buf;
}

// A text value as the registry class reads it: up to its first NUL; other types are not texts.
std::optional<std::string> TextValue(platform::RegistryKey& key, std::string_view name) {
    auto v = key.Value(name);
    if (!v || (v->type != platform::RegType::Sz && v->type != platform::RegType::ExpandSz)) return std::nullopt;
    std::string t(v->data.begin(), v->data.end());
    if (auto nul = t.find('\0'); nul != std::string::npos) t.resize(nul);
    return t;
}

std::string Name9x(const platform::VersionRecord& r) {
    const std::uint32_t b = r.build & 0xFFFF;
    // The 9x release letter is the second character, after a leading blank, as in " C". A shorter
    // text gives NUL, which matches no letter.
    const char c = r.service_pack.size() > 1 ? r.service_pack[1] : '\0';
    if (r.major == 4 && (r.minor == 0 || r.minor == 3)) {
        // The exact builds must be tried before the range test, which would catch them all: 1214
        // with " C" is "95 OSR 2.5", while 1100 falls through to "95 OSR 2.x".
        if (b == 1111) return "95 OSR 2.0";
        if (b == 1212 || b == 1213) return "95 OSR 2.1";
        if (b == 1214) return c == 'C' ? "95 OSR 2.5" : "95 OSR 2.1";
        if (b > 1080) return "95 OSR 2.x";
        return (c == 'A' || c == 'W') ? "95 OSR 1" : "95";
    }
    if (r.major == 4 && r.minor == 10) return (b == 2222 || c == 'A' || c == 'B') ? "98 SE" : "98";
    if (r.major == 4 && r.minor == 90) return "Millennium";
    return "Unknown 9x";
}

std::string WorkstationEdition(const platform::VersionRecord& r, std::uint16_t arch, platform::OsVersionSource& os) {
    if (r.major == 4) return "Workstation";
    if (r.major != 5) return "Unknown Workstation";
    // Decided before the metrics are asked, so a 5.2 workstation on x64 has this one edition
    // whatever they say.
    if (r.minor == 2 && arch == kArchX64) return "Professional x64";
    // The metrics go before the suite bits: a system that sets one of them is named by it even if
    // its mask has the Personal bit.
    if (os.SystemMetric(kMetricStarter)) return "Starter";
    if (os.SystemMetric(kMetricMediaCenter)) return "Media Center";
    if (os.SystemMetric(kMetricTabletPc)) return "Tablet PC";
    return std::string(Ladder(r.suite_mask, {{kSuitePersonal, "Home"}, {kSuiteEmbedded, "Embedded"}}, "Professional"));
}

std::string Server2003Edition(std::uint16_t suite, std::uint16_t arch) {
    switch (arch) {
    case kArchX86:
        // Cluster is tested first, so it wins over any Enterprise or Datacenter bit that is also
        // set.
        if (suite & kSuiteComputeCluster) return "Computer Cluster";
        if (suite & kSuiteDatacenter) return "Datacenter";
        if (suite & kSuiteEnterprise) return "Enterprise";
        return suite == kSuiteBlade ? "Web" : "Standard";  // the whole mask, not a bit
    case kArchIa64:
        return std::string(Ladder(suite,
                                  {{kSuiteDatacenter, "Datacenter for Itanium-based Systems"},
                                   {kSuiteEnterprise, "Enterprise for Itanium-based Systems"}},
                                  "Standard Itanium-based"));
    case kArchX64:
        return std::string(
            Ladder(suite, {{kSuiteDatacenter, "Datacenter x64"}, {kSuiteEnterprise, "Enterprise x64"}}, "Standard x64"));
    default: {
        char buf[48];
        std::snprintf(buf, sizeof buf, "Unknown on Architecture 0x%X", static_cast<unsigned>(arch));
        return buf;
    }
    }
}

std::string ServerEdition(const platform::VersionRecord& r, std::uint16_t arch) {
    if (r.major == 4)
        return std::string(Ladder(r.suite_mask, {{kSuiteEnterprise, "Server 4.0 Enterprise"}}, "Server 4.0"));
    if (r.major == 5 && r.minor == 0)
        return std::string(Ladder(r.suite_mask,
                                  {{kSuiteDatacenter, "Datacenter Server"}, {kSuiteEnterprise, "Advanced Server"}},
                                  "Server"));
    if (r.major == 5 && r.minor == 2) return Server2003Edition(r.suite_mask, arch);
    // Reached for major versions above 5 other than 6, and for unlisted minors of 5; just the
    // product type is left to tell the two apart.
    return r.product_type == kServer ? "Unknown Server" : "Unknown Domain controller";
}

}  // namespace

VerReading ReadVerOutput(std::string_view t, bool workstation, bool fallback_only) {
    VerReading out;
    std::size_t m = 0;
    if (!fallback_only) {
        for (const auto& k : kVerMarkers) {
            // Positions are 1-based, so 0 can stand for "not found" and end the test as false.
            if (std::size_t p = Pos(k.marker, t)) {
                out.word = workstation ? k.workstation : k.other;
                m = p;
                break;
            }
        }
    }
    // No marker was found or none was tried. For "Windows [Version 12.0.1]" the start is the "1"
    // after "ion" and its blank, so a workstation gets the word "12 " and the version "12.0.1".
    if (m == 0) {
        m = Pos("ion", t) + 4;
        if (!workstation) out.word = "Server ";
        out.word += platform::UpToNul(Copy(t, m, Span(m, Pos(".", t))));
        out.word += ' ';
    }
    // After a marker the start is the marker's own blank, so "[Version 6.2.9200]" gives "
    // 6.2.9200". Without a "]" the version stays empty and the caller builds one from the record.
    out.version = platform::UpToNul(Copy(t, m, Span(m, Pos("]", t))));
    return out;
}

std::optional<WindowsVersionParts> ReadWindowsVersion(platform::OsVersionSource& os, platform::Registry& registry) {
    auto record = os.Version();
    if (!record) return std::nullopt;
    const platform::VersionRecord& r = *record;
    // An architecture that cannot be read counts as x86, which also decides the edition and the
    // bitness suffix below.
    const std::uint16_t arch = os.NativeArchitecture().value_or(kArchX86);
    WindowsVersionParts p;
    p.name = "Microsoft Windows ";

    if (r.platform_id == kPlatformWin9x) {
        p.name += Name9x(r);
        // Masked because 9x systems keep the major and minor version in the high word of the build
        // number.
        p.version = Dotted(r.major, r.minor & 0xFF, r.build & 0xFFFF);
        p.service_pack = platform::UpToNul(r.service_pack);
        return p;
    }
    if (r.platform_id != kPlatformNt) return std::nullopt;

    const bool workstation = r.product_type == kWorkstation;
    // Replaces the version as well as adding the word. When "ver" cannot be run the text is empty,
    // and so is the version, which the last step then fills.
    auto from_ver = [&](bool fallback_only) {
        VerReading v = ReadVerOutput(os.CaptureVer().value_or(std::string{}), workstation, fallback_only);
        p.name += v.word;
        p.version = std::move(v.version);
    };

    if (r.major == 3 || r.major == 4) {
        p.name += "NT ";
    } else if (r.major == 5) {
        if (r.minor == 0) p.name += "2000 ";
        else if (r.minor == 1) p.name += "XP ";
        else if (r.minor == 2) {
            // The metric is asked before the mask, so R2 wins over the storage name. The storage
            // test compares the whole mask: any further bit leads to the later branches.
            if (os.SystemMetric(kMetricServerR2)) p.name += "Server 2003 R2 ";
            else if (r.suite_mask == kSuiteStorageServer) p.name += "Storage Server 2003 ";
            else if (workstation && arch == kArchX64) p.name += "XP ";
            else p.name += "Server 2003 ";
        } else p.name += "Unknown version ";
    } else if (r.major == 6 && r.minor == 2) {
        // Windows 8.1 and later report 6.2 to a program whose manifest does not declare support
        // for them, so this number alone cannot name the system.
        from_ver(false);
    } else if (r.major == 6 || r.major == 10) {
        // A minor without a row adds no word here.
        for (const auto& w : kVersionWords)
            if (w.major == r.major && w.minor == r.minor) p.name += workstation ? w.workstation : w.other;
    } else {
        from_ver(true);
    }

    if (r.extended) {
        if (r.major == 6) {
            // The registry's product name replaces everything built so far, prefix included. If
            // the key or value cannot be read, the built name stays, and the bitness is appended
            // in both cases.
            if (auto key = registry.OpenLocalMachine64(kCurrentVersionKey))
                if (auto product = TextValue(*key, kProductName)) p.name = *product;
            if (arch == kArchX64) p.name += " 64-bit";
            else if (arch == kArchX86) p.name += " 32-bit";
        } else if (workstation) {
            p.name += WorkstationEdition(r, arch, os);
        } else if (r.product_type == kDomainController || r.product_type == kServer) {
            p.name += ServerEdition(r, arch);
        } else {
            p.name += "Unknown";
        }
    } else if (auto key = registry.OpenLocalMachine(kProductOptionsKey)) {
        auto v = key->Value(kProductType);
        // A value of another type or above 256 bytes adds no edition, whereas a readable but
        // unlisted text adds "Unknown".
        if (v && v->type == platform::RegType::Sz && v->data.size() <= 256) {
            std::string t(v->data.begin(), v->data.end());
            if (auto nul = t.find('\0'); nul != std::string::npos) t.resize(nul);
            // Plain ASCII upper-casing, independent of the locale: "WinNT" becomes "WINNT" and
            // selects "Workstation".
            for (char& c : t)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
            std::string_view edition = "Unknown";
            for (const auto& [type, text] : kProductOptions)
                if (t == type) edition = text;
            p.name += edition;
        }
    }

    p.service_pack = platform::UpToNul(r.service_pack);
    // NT 4.0 reports "Service Pack 6" for 6a too; the presence of the hotfix key is what separates
    // them.
    if (r.major == 4 && r.service_pack == "Service Pack 6" && registry.OpenLocalMachine(kHotfixQ246009Key))
        p.service_pack = "Service Pack 6a";

    // Has to come after the naming steps, since a version taken from "ver" has priority. An NT 4.0
    // record gives "4.0.1381".
    if (p.version.empty()) p.version = Dotted(r.major, r.minor, r.build & 0xFFFF);
    return p;
}

std::string WindowsDescription(platform::OsVersionSource& os, platform::Registry& registry, bool with_version) {
    return WindowsDescription(ReadWindowsVersion(os, registry), with_version);
}

std::string WindowsDescription(const std::optional<WindowsVersionParts>& p, bool with_version) {
    if (!p) return "unknown";
    std::string out = p->name;
    // Each part brings its own separator, so a blank one leaves no stray space: "Microsoft Windows
    // XP Professional", "5.1.2600" and "Service Pack 3" are joined by single blanks.
    if (with_version && !IsBlankText(p->version)) {
        out += ' ';
        out += p->version;
    }
    if (!IsBlankText(p->service_pack)) {
        out += ' ';
        out += p->service_pack;
    }
    return out;
}

}  // namespace bw::osinfo
