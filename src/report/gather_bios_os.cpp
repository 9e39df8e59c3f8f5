// The facts of the BIOS section (registry form on the NT family and Linux, ROM form on the Windows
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
#include "report/registry_values.h"

namespace bw::report {
namespace {

using namespace platform::reads;

constexpr std::uint32_t kSecondsPerDay = 86400;

// The list of texts walked to its last byte but one: each run of zero bytes ends one text.
std::vector<std::string> MultiTexts(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> texts(1);
    bool after_zero = false;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != 0) {
            texts.back() += static_cast<char>(bytes[i]);
            after_zero = false;
        } else {
            if (!after_zero) texts.emplace_back();
            after_zero = true;
        }
    }
    return texts;
}

BiosFacts RegistryBios(platform::Registry& registry, platform::TextEncoding encoding) {
    BiosFacts facts;
    if (auto bios = registry.OpenLocalMachine(kBiosKey)) {
        const auto text = [&](std::string_view name) -> std::optional<platform::MachineText> {
            auto bytes = RegText(bios->Value(name));
            if (!bytes) return std::nullopt;
            return platform::MachineText{std::move(*bytes), encoding};
        };
        auto& key = facts.bios_key.emplace();
        key.vendor = text(kBiosVendor);
        key.version = text(kBiosVersion);
        key.release_date = text(kBiosReleaseDate);
        return facts;
    }
    auto system = registry.OpenLocalMachine(kSystemKey);
    if (!system) return facts;
    auto& key = facts.system_key.emplace();
    if (auto bytes = RegBytes(system->Value(kSystemBiosVersion)); bytes && !bytes->empty())
        key.version_texts = MultiTexts(*bytes);
    key.date = RegText(system->Value(kSystemBiosDate));
    return facts;
}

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
    if (form == ReportForm::Full) return RegistryBios(platform.registry, platform.system.TextsEncoding());
    BiosFacts facts;
    if (form == ReportForm::Win9x) facts.rom.emplace().texts = RomBiosTexts(platform.rom);
    return facts;
}

std::optional<CivilDate> GatherInstallDate(platform::Registry& registry) {
    auto key = registry.OpenLocalMachine64(kCurrentVersionKey);
    if (!key) return std::nullopt;
    // Unsigned: the 32-bit count of seconds runs to 2106.
    auto seconds = RegDword(key->Value(kInstallDate));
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
