// The facts of the BIOS section (the firmware identity on the NT family and Linux, ROM form on the Windows
// 9x family), the install date and the operating system.
#include <cstdint>
#include <optional>
#include <string>

#include "osinfo/windows_version.h"
#include "osinfo/wine_check.h"
#include "platform/c_text.h"
#include "platform/reads.h"
#include "platform/rom.h"
#include "report/gather.h"

namespace bw::report {
namespace {

using namespace platform::reads;

constexpr std::uint32_t kSecondsPerDay = 86400;

// A text that starts like a name: its first character is a capital letter, digit or punctuation
// between '(' and 'Z', its second between '(' and 'z'.
bool LooksLikeName(std::string_view t) {
    auto at = [&](std::size_t i) { return i < t.size() ? static_cast<unsigned char>(t[i]) : 0u; };
    return at(0) >= 0x28 && at(0) <= 0x5A && at(1) >= 0x28 && at(1) <= 0x7A;
}

// The BIOS texts as the Windows 9x family shows them; absent as soon as one of them cannot be read.
std::optional<std::vector<std::string>> RomBiosTexts(platform::RomReader& rom) {
    const auto read = [&](std::uint32_t address) { return platform::ReadRomText(rom, address); };
    const auto name = read(kRomName);
    if (!name) return std::nullopt;
    // The test sees the name with its line break: a one-character name fails on it.
    if (LooksLikeName(*name + "\r\n")) {
        const auto version = read(kRomVersion), copyright = read(kRomCopyright), date = read(kRomDate);
        if (!version || !copyright || !date) return std::nullopt;
        return std::vector<std::string>{*name, *version, *copyright, *date};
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
    return std::vector<std::string>{*found, *date};
}

}  // namespace

ReportForm GatherForm(platform::OsVersionSource& os) {
    // A Linux host takes the full form; a failed version query takes the "otherwise" branch.
    if (os.Linux()) return ReportForm::Full;
    const auto version = os.Version();
    if (!version) return ReportForm::Other;
    if (version->platform_id == kPlatformNt) return ReportForm::Full;
    if (version->platform_id == kPlatformWin9x) return ReportForm::Win9x;
    return ReportForm::Other;
}

BiosFacts GatherBios(platform::Platform& platform, ReportForm form) {
    BiosFacts facts;
    if (form == ReportForm::Full) {
        platform::FirmwareIdentity identity = platform.answers.Firmware();
        facts.bios_key = std::move(identity.named);
        if (!facts.bios_key) facts.system_key = std::move(identity.listed);
        return facts;
    }
    if (form == ReportForm::Win9x) facts.rom.emplace().texts = RomBiosTexts(platform.rom);
    return facts;
}

std::optional<CivilDate> GatherInstallDate(platform::MachineAnswers& answers) {
    const auto seconds = answers.InstallTime();
    if (!seconds) return std::nullopt;
    return DateFromDays(static_cast<std::int64_t>(*seconds / kSecondsPerDay));
}

OperatingSystemFacts GatherOperatingSystem(platform::OsVersionSource& os, platform::Registry& registry,
                                           platform::TextEncoding texts) {
    OperatingSystemFacts facts;
    if (auto release = os.Linux()) {
        const bool wide = release->machine == "x86_64" || release->machine == "aarch64";
        facts.linux_system = LinuxSystemFacts{.pretty_name = {std::string(platform::UpToNul(release->pretty_name)), texts},
                                              .bits = wide ? 64u : 32u,
                                              .kernel = {std::string(platform::UpToNul(release->kernel)), texts},
                                              .id = {std::string(platform::UpToNul(release->id)), texts},
                                              .version_id = {std::string(platform::UpToNul(release->version_id)), texts},
                                              .machine = {std::string(platform::UpToNul(release->machine)), texts}};
        return facts;
    }
    facts.wine = osinfo::IsRunningOnWine(os);
    facts.windows_record = os.Version();
    facts.windows_architecture = os.NativeArchitecture();
    // Read once: the naming may run the command interpreter.
    facts.windows_parts = osinfo::ReadWindowsVersion(os, registry);
    facts.windows_description = osinfo::WindowsDescription(facts.windows_parts, true);
    return facts;
}

}  // namespace bw::report
