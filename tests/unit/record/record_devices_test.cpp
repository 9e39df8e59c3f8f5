// Recording memory, display, registry and ROM answers, and replaying them unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../report/fake_platform.h"
#include "platform/registry_answers.h"
#include "platform/backends.h"
#include "platform/null_backends.h"
#include "platform/reads.h"
#include "platform/rom.h"
#include "platform/snapshot/replay.h"
#include "platform/snapshot/snapshot_io.h"
#include "record/record.h"
#include "report/run_sequence.h"
#include "report/vocabulary.h"

namespace bw::snapshot {
namespace {

using platform::RegType;
using platform::RegValue;

// Takes a std::string so that data may contain zero bytes; such callers must pass the length,
// since a bare literal would stop at its first zero.
RegValue Value(RegType type, std::string bytes) { return {type, {bytes.begin(), bytes.end()}}; }

// A live registry that counts how each key was opened.
class LiveRegistry final : public platform::Registry {
public:
    std::map<std::string, std::map<std::string, RegValue>> keys;
    std::vector<std::string> opened64;
    std::unique_ptr<platform::RegistryKey> OpenLocalMachine(std::string_view path) override {
        // The lookup is exact about letter case. A key with no values still opens, whereas an
        // unknown path gives null; the hotfix key below depends on that difference.
        auto it = keys.find(std::string(path));
        if (it == keys.end()) return nullptr;
        class Key final : public platform::RegistryKey {
        public:
            explicit Key(const std::map<std::string, RegValue>& v) : v_(v) {}
            std::optional<RegValue> Value(std::string_view name) override {
                auto it = v_.find(std::string(name));
                if (it == v_.end()) return std::nullopt;
                return it->second;
            }

        private:
            const std::map<std::string, RegValue>& v_;
        };
        return std::make_unique<Key>(it->second);
    }
    std::unique_ptr<platform::RegistryKey> OpenLocalMachine64(std::string_view path) override {
        // Notes the request even if the key turns out to be missing, then answers from the same
        // map, so both views hold equal data.
        opened64.emplace_back(path);
        return OpenLocalMachine(path);
    }
};

class LiveRom final : public platform::RomReader {
public:
    std::optional<std::vector<std::uint8_t>> Read(std::uint32_t address, std::size_t length) override {
        // Two addresses answer. 0xFE005 returns nothing but zeros, a read that succeeds with an
        // empty text, unlike the other addresses, where the read itself fails.
        if (address != 0xFE061 && address != 0xFE005) return std::nullopt;
        std::string text = address == 0xFE061 ? "Award BIOS" : "";
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.resize(length, 0);
        return bytes;
    }
};

class LiveDisplay final : public platform::DisplaySource {
public:
    std::optional<std::string> AdapterName() override { return "Acme Graphics"; }
    std::vector<platform::DisplayMode> Modes() override { return {{640, 480}, {1920, 1080}}; }
};

class LiveOs final : public platform::NullOsVersion {
public:
    // 1 is the Windows 9x family and 2 is NT. It is public so that one test can switch family
    // between two recordings.
    std::uint32_t platform_id = 1;
    std::optional<platform::VersionRecord> Version() override {
        platform::VersionRecord v;
        v.platform_id = platform_id;
        return v;
    }
};

class LiveMemory final : public platform::MemoryStatusSource {
public:
    // The total is above 4 GiB, so a figure cut to 32 bits anywhere on the way would fail the
    // comparisons.
    platform::MemoryStatus Query() override { return {8254586880ull, true}; }
};

TEST(DevicesRecord, RecordsWhatTheReportReadsAndReplaysIt) {
    LiveRegistry registry;
    registry.keys["HARDWARE\\DESCRIPTION\\System\\BIOS"] = {
        {"BIOSVendor", Value(RegType::Sz, std::string("Acme BIOS\0", 10))},
        {"Unrelated", Value(RegType::Sz, "not read")}};
    registry.keys["HARDWARE\\DESCRIPTION\\System"] = {
        {"SystemBiosVersion", Value(RegType::MultiSz, std::string("V1\0V2\0\0", 7))},
        {"SystemBiosDate", Value(RegType::Other, "odd")}};
    registry.keys["SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"] = {
        {"InstallDate", Value(RegType::Dword, std::string("\x80\x2f\x7c\x4d", 4))},
        {"ProductName", Value(RegType::Sz, "Windows 7")}};
    registry.keys["SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009"] = {};
    LiveRom rom;
    LiveDisplay display;
    LiveMemory memory;
    platform::NullSystemInfo system;
    platform::NullDesktop desktop;
    platform::NullSmbiosSource smbios;
    platform::NullCpuAccess cpu;
    platform::NullDisks disks;
    LiveOs os;
    platform::NullProcessorTopology topology;
    const auto answers = platform::MakeRegistryAnswers(registry, display);
    platform::Platform live{system, desktop, smbios, cpu, memory, display, registry, rom, disks, os, topology, *answers};

    Machine m;
    record::RecordDevices(live, m);

    EXPECT_EQ(m.json.memory->total_physical, 8254586880ull);
    EXPECT_TRUE(m.json.memory->extended);
    EXPECT_EQ(m.json.display->adapter, "Acme Graphics");
    EXPECT_EQ(m.json.display->modes.size(), 2u);

    ASSERT_EQ(m.json.registry.size(), 4u);
    const auto& bios = m.json.registry.at("HARDWARE\\DESCRIPTION\\System\\BIOS");
    ASSERT_EQ(bios.size(), 1u);  // only the values the report reads
    EXPECT_EQ(bios.at("BIOSVendor").data.size(), 9u);  // kept without its terminating zero
    EXPECT_EQ(m.json.registry.at("HARDWARE\\DESCRIPTION\\System").count("SystemBiosDate"), 0u);  // unreadable type
    EXPECT_TRUE(m.json.registry.at("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Hotfix\\Q246009").empty());
    EXPECT_NE(std::find(registry.opened64.begin(), registry.opened64.end(),
                        "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"),
              registry.opened64.end());

    ASSERT_EQ(m.json.rom.size(), 2u);
    EXPECT_EQ(std::string(m.json.rom.at(0xFE061).begin(), m.json.rom.at(0xFE061).end()), "Award BIOS");
    EXPECT_TRUE(m.json.rom.at(0xFE005).empty());

    // Replay answers as the live machine did, names and key paths in any letter case.
    auto replay_registry = MakeRegistryReplay(m);
    auto key = replay_registry->OpenLocalMachine64("\\software\\microsoft\\windows nt\\currentversion");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Value("installdate")->data.size(), 4u);
    EXPECT_EQ(replay_registry->OpenLocalMachine("SYSTEM\\CurrentControlSet\\Control\\ProductOptions"), nullptr);
    auto replay_rom = MakeRomReplay(m);
    EXPECT_EQ(platform::ReadRomText(*replay_rom, 0xFE061), "Award BIOS");
    EXPECT_FALSE(platform::ReadRomText(*replay_rom, 0xFE0C1).has_value());
    EXPECT_EQ(MakeDisplayReplay(m)->Modes().size(), 2u);
    EXPECT_EQ(MakeMemoryReplay(m)->Query().total_physical, 8254586880ull);

    // The NT family never reads the ROM, so its recording holds none.
    os.platform_id = 2;
    Machine nt;
    record::RecordDevices(live, nt);
    EXPECT_TRUE(nt.json.rom.empty());
}

// With no parts recorded, each replay must still be usable and give its own form of absence: an
// empty optional, a zero total or a null key.
TEST(DevicesRecord, EmptyMachineReplaysAbsence) {
    const Machine m;
    EXPECT_FALSE(MakeDisplayReplay(m)->AdapterName().has_value());
    EXPECT_EQ(MakeMemoryReplay(m)->Query().total_physical, 0u);
    EXPECT_EQ(MakeRegistryReplay(m)->OpenLocalMachine("HARDWARE\\DESCRIPTION\\System"), nullptr);
    EXPECT_FALSE(MakeRomReplay(m)->Read(0xFE061, 16).has_value());
}

// A ROM whose scan finds no name, so the report takes the text after the last scanned address.
class ScanlessRom final : public platform::RomReader {
public:
    std::optional<std::vector<std::uint8_t>> Read(std::uint32_t address, std::size_t length) override {
        // The scan tries kRomScanCount addresses from kRomScanStart, so this sum is the one just
        // past them. If the recorder stopped at the last scanned address, "LAST WORDS" would be
        // missing from the replayed report.
        const std::string text = address == platform::reads::kRomScanStart + platform::reads::kRomScanCount
                                     ? "LAST WORDS"
                                     : address == 0xFFFF5 ? "06/10/99" : " not a name";
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.resize(length, 0);
        return bytes;
    }
};

// The recording of answers at the edges replays to the report the live machine gave: a DWORD
// shorter than four bytes (read as absent), a ROM scan that runs to its last address.
TEST(DevicesRecord, AnswersAtTheEdgesReplayToTheLiveReport) {
    // Four runs: each family with a three-byte and a four-byte install date. The short one must
    // count as absent both live and in the replay.
    for (const std::uint32_t platform_id : {1u, 2u}) {
        for (const std::string& install_date : {std::string("\x80\x2f\x7c", 3), std::string("\x80\x2f\x7c\x4d", 4)}) {
            SCOPED_TRACE(std::to_string(platform_id) + ", a DWORD of " + std::to_string(install_date.size()) + " bytes");
            auto registry = std::make_unique<LiveRegistry>();
            registry->keys["SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"] = {
                {"InstallDate", Value(RegType::Dword, install_date)}, {"ProductName", Value(RegType::Sz, "Windows 7")}};
            registry->keys["HARDWARE\\DESCRIPTION\\System"] = {
                {"SystemBiosDate", Value(RegType::Sz, "06/10/99")}, {"SystemBiosVersion", Value(RegType::Sz, "ACME")}};
            // Inert backends fill every slot first, so only the three sources replaced below have
            // anything to say.
            platform::Backends b = platform::InertBackends();
            b.os = std::make_unique<testing::ScriptedOs>(platform_id);
            b.registry = std::move(registry);
            b.rom = std::make_unique<ScanlessRom>();
            auto live = platform::HoldBackends(std::move(b));
            const std::string live_report = report::ComposeReport(live->Get(), false);
            // Recorded from the same live platform that composed the report above, so a difference
            // below comes from recording or replaying, not from the input.
            const Machine recorded = record::RecordMachine(live->Get());
            auto replay = MakeSnapshotPlatform(recorded);
            EXPECT_EQ(report::ComposeReport(replay->Get(), false), live_report);
            // Proves that the edge was reached: the text after the scan shows up for family 1 and
            // not for family 2, which leaves the ROM alone. Without this check two reports that
            // both lack it would also compare equal.
            EXPECT_EQ(live_report.find("LAST WORDS") != std::string::npos, platform_id == 1) << live_report;
        }
    }
}

// Every key opened and every value asked while a report is composed.
class AskedRegistry final : public platform::Registry {
public:
    std::set<std::pair<std::string, std::string>> asked;  // (key, value); value empty for the opening
    std::unique_ptr<platform::RegistryKey> OpenLocalMachine(std::string_view path) override { return Open(path, false); }
    std::unique_ptr<platform::RegistryKey> OpenLocalMachine64(std::string_view path) override { return Open(path, true); }

private:
    // Every open succeeds, because a null key would keep the report from asking for its values and
    // those names would go unseen. The values themselves are all absent.
    std::unique_ptr<platform::RegistryKey> Open(std::string_view path, bool view64) {
        // The "64:" prefix keeps the two views apart, so a key listed for one view but read
        // through the other is caught.
        const std::string key = std::string(view64 ? "64:" : "") + std::string(path);
        asked.emplace(key, "");
        class Key final : public platform::RegistryKey {
        public:
            Key(AskedRegistry& r, std::string key) : r_(r), key_(std::move(key)) {}
            std::optional<RegValue> Value(std::string_view name) override {
                r_.asked.emplace(key_, std::string(name));
                return std::nullopt;
            }

        private:
            // The handle writes into the registry's log, so it must not outlive the registry.
            AskedRegistry& r_;
            std::string key_;
        };
        return std::make_unique<Key>(*this, key);
    }
};

// Every ROM address read; each holds the same text.
class AskedRom final : public platform::RomReader {
public:
    explicit AskedRom(std::string text) : text_(std::move(text)) {}
    std::set<std::uint32_t> asked;
    std::optional<std::vector<std::uint8_t>> Read(std::uint32_t address, std::size_t length) override {
        asked.insert(address);
        std::vector<std::uint8_t> bytes(text_.begin(), text_.end());
        // Pads with zeros or cuts to the length asked for, so an empty text reads as all zeros and
        // not as a failure.
        bytes.resize(length, 0);
        return bytes;
    }

private:
    std::string text_;
};

// What the report reads is what the recorder records: a value read in a new place and left out of
// the list would replay as absent.
TEST(DevicesRecord, TheRecordedListHoldsEverythingTheReportReads) {
    std::set<std::pair<std::string, std::string>> listed;
    for (const auto& read : platform::reads::kRegistryReads) {
        // Built in the same form as AskedRegistry's pairs, prefix included, so that a plain set
        // lookup can compare them. The pair with an empty value stands for opening the key.
        const std::string key = std::string(read.view64 ? "64:" : "") + std::string(read.key);
        listed.emplace(key, "");
        for (std::string_view value : read.values)
            if (!value.empty()) listed.emplace(key, std::string(value));
    }
    // A ROM whose first text reads as a name, and one where the scan finds none.
    for (const auto& [platform_id, rom_text] : {std::pair{2u, ""}, std::pair{1u, "Award"}, std::pair{1u, ""}}) {
        SCOPED_TRACE(std::to_string(platform_id) + " '" + rom_text + "'");
        auto registry = std::make_unique<AskedRegistry>();
        auto rom = std::make_unique<AskedRom>(rom_text);
        // Taken before the pointers are moved away. Moving a unique_ptr leaves the object where it
        // is, and holder keeps both alive to the end of this pass.
        AskedRegistry& asked_registry = *registry;
        AskedRom& asked_rom = *rom;
        platform::Backends b = platform::InertBackends();
        b.os = std::make_unique<testing::ScriptedOs>(platform_id);
        b.registry = std::move(registry);
        b.rom = std::move(rom);
        auto holder = platform::HoldBackends(std::move(b));
        (void)report::ComposeReport(holder->Get(), false);
        // Checks one direction only: whatever was read must be listed. A listed value may go
        // unread here, since absent answers can steer the report past it.
        for (const auto& read : asked_registry.asked)
            EXPECT_TRUE(listed.count(read)) << read.first << " " << read.second;
        for (const std::uint32_t address : asked_rom.asked) {
            const bool fixed = std::find(std::begin(platform::reads::kRomTexts), std::end(platform::reads::kRomTexts),
                                         address) != std::end(platform::reads::kRomTexts);
            // The upper bound is inclusive because the address right after the scan is read too
            // when no name is found.
            const bool scanned = address >= platform::reads::kRomScanStart &&
                                 address <= platform::reads::kRomScanStart + platform::reads::kRomScanCount;
            EXPECT_TRUE(fixed || scanned) << std::hex << address;
        }
        // Guards against an empty pass: with nothing asked, the loops above would check nothing
        // and still succeed. Family 2 has to touch the registry and family 1 the ROM.
        EXPECT_FALSE(platform_id == 2 && asked_registry.asked.empty());
        EXPECT_FALSE(platform_id == 1 && asked_rom.asked.empty());
    }
}

}  // namespace
}  // namespace bw::snapshot
