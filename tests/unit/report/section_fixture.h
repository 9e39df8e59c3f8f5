// A recorded machine for the hardware sections: the SMBIOS table built by hand, the memory,
// display, registry and ROM answers replayed from a Machine, the locale settable. Each section is
// gathered and rendered as the report does it.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/registry_answers.h"
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "report/gather.h"
#include "report/render.h"
#include "report/short_date.h"
#include "report/vocabulary.h"
#include "smbios/smbios_reader.h"
#include "unit/support/smbios_builder.h"

namespace bw::testing {

class LocaleSystem final : public platform::NullSystemInfo {
public:
    platform::LocaleFormat format;
    platform::LocaleFormat UserLocaleFormat() override { return format; }
};

// What a section is gathered from and rendered into.
struct SectionRun {
    platform::Platform& platform;
    const smbios::TSmbiosReader& table;
    report::TextStyle style;
    std::string out;
    std::string install_date;  // as the operating-system section would print it
};

inline void ComposeComputerAndBoard(SectionRun& r) {
    report::RenderComputer(r.out, report::GatherComputer(r.table), r.style);
}
inline void ComposeMemorySection(SectionRun& r) {
    report::RenderMemory(r.out, report::GatherMemory(r.table, r.platform.memory), r.style);
}
inline void ComposeVideoAndSlots(SectionRun& r) {
    if (const auto video = report::GatherVideo(r.platform.answers))
        report::RenderVideo(r.out, *video, r.style);
    report::RenderSlots(r.out, report::GatherSlots(r.table), r.style);
}
inline void ComposeBatterySection(SectionRun& r) {
    if (const auto battery = report::GatherBattery(r.table)) report::RenderBattery(r.out, *battery, r.style);
}
// The BIOS section of the NT family (2), the Windows 9x family (1) or another (0), with the install date.
inline auto ComposeBios(unsigned platform_id) {
    return [platform_id](SectionRun& r) {
        const report::ReportForm form = platform_id == 2   ? report::ReportForm::Full
                                        : platform_id == 1 ? report::ReportForm::Win9x
                                                           : report::ReportForm::Other;
        report::RenderBios(r.out, report::GatherBios(r.platform, form), r.style);
        if (form != report::ReportForm::Full) return;
        if (const auto date = report::GatherInstallDate(r.platform.answers))
            r.install_date = report::FormatShortDate(r.style.locale.short_date, *date);
    };
}

class SectionsTest : public ::testing::Test {
protected:
    // Gathers and renders with the table built so far and returns what the section appended.
    template <class Compose>
    std::string Run(Compose compose, bool russian = false) {
        const auto raw = table.Raw();
        reader = with_reader ? std::make_unique<smbios::TSmbiosReader>(std::span<const std::uint8_t>(raw))
                             : std::make_unique<smbios::TSmbiosReader>();
        auto memory = snapshot::MakeMemoryReplay(machine);
        auto display = snapshot::MakeDisplayReplay(machine);
        auto registry = snapshot::MakeRegistryReplay(machine);
        auto rom = snapshot::MakeRomReplay(machine);
        auto topology = snapshot::MakeProcessorTopologyReplay(machine);
        platform::Registry& asked = registry_override ? *registry_override : *registry;
        const auto answers = platform::MakeRegistryAnswers(asked, *display);
        platform::Platform p{system, desktop, smbios_source, cpu, *memory, *display, asked, *rom, disks, os, *topology,
                             *answers};
        SectionRun run{p, *reader, {.russian = russian, .locale = system.UserLocaleFormat()}, {}, {}};
        compose(run);
        install_date = run.install_date;
        return run.out;
    }

    void SetRegistry(const std::string& key, const std::string& name, platform::RegValue value) {
        machine.json.registry[key][name] = std::move(value);
    }
    static platform::RegValue Text(const std::string& s) {
        platform::RegValue v{platform::RegType::Sz, {s.begin(), s.end()}};
        v.data.push_back(0);
        return v;
    }
    static platform::RegValue Dword(std::uint32_t x) {
        return {platform::RegType::Dword,
                {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(x >> 16),
                 static_cast<std::uint8_t>(x >> 24)}};
    }

    SmbiosTableBuilder table;
    snapshot::Machine machine;
    LocaleSystem system;
    bool with_reader = true;  // false: no table at all
    platform::Registry* registry_override = nullptr;  // in place of the recorded registry
    std::string install_date;

private:
    platform::NullDesktop desktop;
    platform::NullSmbiosSource smbios_source;
    platform::NullCpuAccess cpu;
    platform::NullDisks disks;
    platform::NullOsVersion os;
    std::unique_ptr<smbios::TSmbiosReader> reader;
};

}  // namespace bw::testing
