// The battery line, the BIOS section (registry form on the NT family and Linux, ROM form on the
// Windows 9x family) and the install-date text.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/rom.h"
#include "platform/reads.h"
#include "report/registry_values.h"
#include "report/section_support.h"
#include "report/sections.h"
#include "report/short_date.h"
#include "report/text.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

using namespace platform::reads;

constexpr std::uint32_t kSecondsPerDay = 86400;

// The list of texts walked to its last byte but one: each run of zero bytes is one line break.
std::string MultiTextLines(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    bool after_zero = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != 0) {
            out += static_cast<char>(bytes[i]);
            after_zero = false;
        } else {
            if (!after_zero) out += "\r\n";
            after_zero = true;
        }
    }
    return out;
}

void RegistryBios(ReportContext& ctx) {
    auto& registry = ctx.platform.registry;
    if (auto bios = registry.OpenLocalMachine(kBiosKey)) {
        if (auto vendor = RegText(bios->Value(kBiosVendor))) ctx.report += "\r\n\r\nBIOS\r\n" + *vendor;
        if (auto version = RegText(bios->Value(kBiosVersion))) ctx.report += " " + *version;
        if (auto date = RegText(bios->Value(kBiosReleaseDate))) ctx.report += "\r\n" + *date;
        return;
    }
    auto system = registry.OpenLocalMachine(kSystemKey);
    if (!system) return;
    bool read_bytes = false;
    if (auto bytes = RegBytes(system->Value(kSystemBiosVersion)); bytes && !bytes->empty()) {
        ctx.report += "\r\n\r\nBIOS\r\n" + MultiTextLines(*bytes);
        read_bytes = true;
    }
    if (auto date = RegText(system->Value(kSystemBiosDate))) {
        if (!read_bytes) ctx.report += "\r\n\r\nBIOS ";
        ctx.report += *date;
    }
}

std::string InstallDateText(ReportContext& ctx) {
    auto key = ctx.platform.registry.OpenLocalMachine64(kCurrentVersionKey);
    if (!key) return {};
    // Unsigned: the 32-bit count of seconds runs to 2106.
    auto seconds = RegDword(key->Value(kInstallDate));
    if (!seconds) return {};
    return FormatShortDate(ctx.platform.system.UserLocaleFormat().short_date,
                           DateFromDays(static_cast<std::int64_t>(*seconds / kSecondsPerDay)));
}

// A text that starts like a name: its first character is a capital letter, digit or punctuation
// between '(' and 'Z', its second between '(' and 'z'.
bool LooksLikeName(std::string_view t) {
    auto at = [&](std::size_t i) { return i < t.size() ? static_cast<unsigned char>(t[i]) : 0u; };
    return at(0) >= 0x28 && at(0) <= 0x5A && at(1) >= 0x28 && at(1) <= 0x7A;
}

// The BIOS texts as the Windows 9x family shows them; empty as soon as one of them cannot be read.
std::optional<std::string> RomBiosText(platform::RomReader& rom) {
    const auto read = [&](std::uint32_t address) { return platform::ReadRomText(rom, address); };
    const auto name = read(kRomName);
    if (!name) return std::nullopt;
    const std::string t = *name + "\r\n";
    if (LooksLikeName(t)) {
        const auto version = read(kRomVersion), copyright = read(kRomCopyright), date = read(kRomDate);
        if (!version || !copyright || !date) return std::nullopt;
        return t + *version + "\r\n" + *copyright + "\r\n" + *date;
    }
    // The first text of the scan that starts like a name; without one, the text just past the scan.
    std::uint32_t i = 0;
    for (; i < kRomScanCount; ++i) {
        const auto text = read(kRomScanStart + i);
        if (!text) return std::nullopt;
        if (LooksLikeName(*text)) break;
    }
    const auto found = read(kRomScanStart + i), date = read(kRomDate);
    if (!found || !date) return std::nullopt;
    return *found + "\r\n" + *date;
}

void RomBios(ReportContext& ctx) {
    ctx.report += "\r\n\r\nBIOS\r\n" + RomBiosText(ctx.platform.rom).value_or("???");
}

}  // namespace

void ComposeBatterySection(ReportContext& ctx) {
    const auto& r = Smbios(ctx);
    if (!r.HasBatteryInfo()) return;
    const auto& b = r.BatteryInfo()[0];
    const std::string date(b.ManufactureDateText());
    ctx.report += "\r\n\r\n" + std::string(Say(Word::Battery)) + " " + std::string(b.DeviceChemistryText()) +
                  (date.empty() ? std::string() : "; " + date) + ".";
}

void ComposeBiosSection(ReportContext& ctx, unsigned platform_id) {
    ctx.install_date_text.clear();
    if (platform_id == kPlatformNt) {
        RegistryBios(ctx);
        ctx.install_date_text = InstallDateText(ctx);
    } else if (platform_id == kPlatformWin9x) {
        RomBios(ctx);
    }
}

}  // namespace bw::report
