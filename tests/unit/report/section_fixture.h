// A recorded machine for the hardware section composers: the SMBIOS table built by hand, the
// memory, display, registry and ROM answers replayed from a Machine, the locale settable.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "report/sections.h"
#include "report/vocabulary.h"
#include "smbios/smbios_reader.h"
#include "unit/support/smbios_builder.h"

namespace bw::testing {

class LocaleSystem final : public platform::NullSystemInfo {
public:
    platform::LocaleFormat format;
    platform::LocaleFormat UserLocaleFormat() override { return format; }
};

class SectionsTest : public ::testing::Test {
protected:
    void TearDown() override { report::SetUseRussian(false); }

    // Composes with the table built so far and returns what the composer appended.
    template <class Compose>
    std::string Run(Compose compose, bool russian = false) {
        report::SetUseRussian(russian);
        const auto raw = table.Raw();
        reader = std::make_unique<smbios::TSmbiosReader>(std::span<const std::uint8_t>(raw));
        auto memory = snapshot::MakeMemoryReplay(machine);
        auto display = snapshot::MakeDisplayReplay(machine);
        auto registry = snapshot::MakeRegistryReplay(machine);
        auto rom = snapshot::MakeRomReplay(machine);
        auto topology = snapshot::MakeProcessorTopologyReplay(machine);
        platform::Platform p{system, desktop, smbios_source, cpu, *memory, *display,
                             registry_override ? *registry_override : *registry, *rom, disks, os, *topology};
        std::string out;
        report::ReportContext ctx{p, out, with_reader ? reader.get() : nullptr, {}};
        compose(ctx);
        install_date = ctx.install_date_text;
        return out;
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
    bool with_reader = true;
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
