// The privacy filter over every golden machine. Each machine first gets a text of its own in every
// SMBIOS string, every disk serial, its computer name and its CPUID serial leaf, so that what is
// masked can be told from what merely reads "--" already. Through the filter none of the serial
// texts, nor the name, appears in the report (both languages), the --cpu listing or a recording of
// the machine; without it they do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/facade.h"
#include "platform/smbios_raw_block.h"
#include "platform/snapshot/cpuid_dump.h"
#include "platform/snapshot/snapshot_io.h"
#include "privacy/private_platform.h"
#include "record/record.h"
#include "report/listings.h"
#include "report/run_sequence.h"
#include "report/vocabulary.h"
#include "smbios/smbios_reader.h"
#include "unit/support/golden_machines.h"

namespace bw::privacy {
namespace {

namespace fs = std::filesystem;

using testing::GoldenMachines;
const fs::path kGoldenDir = testing::GoldenDir();

std::string ReadBytes(const fs::path& file) { return testing::ReadFileBytes(file); }

// machine.json and the corpus files source.txt names, in memory.
snapshot::Machine LoadGolden(const std::string& name) {
    snapshot::Machine m;
    const fs::path json = kGoldenDir / name / "machine.json";
    m.json = snapshot::ParseMachineJson(ReadBytes(json), json.string());
    for (const auto& [file, path] : testing::GoldenSources(name)) {
        const std::string bytes = ReadBytes(testing::GoldenSourceFile(name, path));
        if (file == "smbios.bin") m.smbios_bin = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        if (file == "cpuid.txt") m.cpuid_txt = bytes;
    }
    return m;
}

std::string StringMarker(std::uint16_t handle, unsigned number) {
    return "QS" + std::to_string(handle) + "N" + std::to_string(number) + "Q";
}

// Every string of every structure replaced by a marker naming the structure's handle and the string.
std::vector<std::uint8_t> PlantStrings(std::span<const std::uint8_t> raw_block) {
    const auto table = raw_block.subspan(platform::kRawHeaderSize);
    std::vector<std::uint8_t> out;
    for (const smbios::TSmbiosTableEntry& e : smbios::WalkTable(table)) {
        const auto begin = static_cast<std::size_t>(e.offset);
        const std::size_t first = begin + e.length;
        std::size_t end = first;
        while (end + 1 < table.size() && !(table[end] == 0 && table[end + 1] == 0)) ++end;
        if (e.length < 4 || end + 1 >= table.size()) break;
        const auto strings = end > first ? 1 + static_cast<unsigned>(std::count(table.begin() + static_cast<std::ptrdiff_t>(first),
                                                                                 table.begin() + static_cast<std::ptrdiff_t>(end), 0))
                                         : 0u;
        out.insert(out.end(), table.begin() + static_cast<std::ptrdiff_t>(begin),
                   table.begin() + static_cast<std::ptrdiff_t>(begin + e.length));
        for (unsigned i = 1; i <= strings; ++i) {
            const std::string marker = StringMarker(e.handle, i);
            out.insert(out.end(), marker.begin(), marker.end());
            out.push_back(0);
        }
        if (strings == 0) out.push_back(0);
        out.push_back(0);
    }
    return platform::MakeRawBlock(raw_block[1], raw_block[2], raw_block[3], out);
}

constexpr std::uint32_t kSerialLeafValues[] = {0x5EC1A001, 0x5EC1B002, 0x5EC1C003, 0x5EC1D004};

// The markers that stand where the machine's serial numbers and name stood.
struct Planted {
    snapshot::Machine machine;
    std::vector<std::string> secrets;
};

Planted Plant(snapshot::Machine m) {
    Planted p;
    m.json.computer_name = "HOSTQQZZ";
    p.secrets.push_back(*m.json.computer_name);

    if (m.smbios_bin) {
        m.smbios_bin = PlantStrings(*platform::RawBlockFromSmbiosBin(*m.smbios_bin));
        const smbios::TSmbiosReader r(*m.smbios_bin);
        auto keep = [&](std::string_view text) {
            if (!text.empty()) p.secrets.emplace_back(text);
        };
        keep(r.SysInfo().SerialNumberText());
        for (const auto& b : r.BaseBoardInfo()) keep(b.SerialNumberText());
        for (const auto& c : r.ProcessorInfo()) keep(c.SerialNumberText());
        for (const auto& d : r.MemoryDeviceInfo()) keep(d.SerialNumberText());
        // Enclosures and batteries: the serial string number at 0x07 of the structure.
        for (const std::uint8_t type : {3, 22}) {
            for (std::int32_t at = r.NextStructureOffset(type, -1); at >= 0; at = r.NextStructureOffset(type, at)) {
                if (r.SMBiosData()[static_cast<std::size_t>(at) + 1] > 0x07)
                    keep(r.StructureString(at, r.SMBiosData()[static_cast<std::size_t>(at) + 0x07]));
            }
        }
    }

    if (m.json.disks) {
        char n = '0';
        for (snapshot::DiskRecord& d : *m.json.disks) {
            ++n;
            // Pairs of one character read the same after the serial's pair swap.
            if (d.descriptor && d.descriptor->serial) {
                d.descriptor->serial = std::string("ZZ77YY") + n + n;
                p.secrets.push_back(*d.descriptor->serial);
            }
            if (d.identify) {
                const std::string serial = std::string("WW55VV") + n + n;
                std::string field = serial;
                field.resize(20, ' ');  // the whole field, so nothing of the recorded serial is left
                std::copy(field.begin(), field.end(), d.identify->begin() + 20);
                p.secrets.push_back(serial);
            }
        }
    }

    // A machine that answers in its own terms holds its disks' serials among its answers.
    if (m.json.answers) {
        char n = '0';
        for (platform::DiskAnswer& d : m.json.answers->disks) {
            ++n;
            if (!d.serial) continue;
            d.serial = platform::MachineText{std::string("XX33UU") + n + n, platform::TextEncoding::Utf8};
            p.secrets.push_back(d.serial->bytes);
        }
    }

    snapshot::CpuidDump dump;
    if (m.cpuid_txt) dump = snapshot::ParseCpuidDump(*m.cpuid_txt);
    // The serial leaf is asked only of processors whose highest standard leaf reaches it.
    if (!dump.processors.empty() && dump.processors[0][0].eax >= 3) {
        for (auto& leaves : dump.processors)
            leaves[3] = {kSerialLeafValues[0], kSerialLeafValues[1], kSerialLeafValues[2], kSerialLeafValues[3]};
        m.cpuid_txt = snapshot::WriteCpuidDump(dump);
        for (std::size_t i = 0; i < std::size(kSerialLeafValues); ++i) {
            char hex[9];
            std::snprintf(hex, sizeof hex, "%08X", kSerialLeafValues[i]);
            p.secrets.push_back(hex);  // as the dump and the listing's hexadecimal form write it
            // As the listing groups it ("5EC1-A001"); EBX is the serial only on Transmeta processors.
            if (i != 1) p.secrets.push_back(std::string(hex, 4) + "-" + std::string(hex + 4, 4));
        }
    }
    p.machine = std::move(m);
    return p;
}

// Every text the console tool can put out for the machine: the report in both languages, the
// --cpu listing, and the three files of a snapshot saved from it.
std::vector<std::pair<std::string, std::string>> Outputs(platform::Platform& platform) {
    std::vector<std::pair<std::string, std::string>> out;
    out.emplace_back("report (English)", report::ComposeReport(platform, false));
    out.emplace_back("report (Russian)", report::ComposeReport(platform, true));
    out.emplace_back("--cpu", report::CpuListing(platform));
    const snapshot::Machine saved = record::RecordMachine(platform);
    out.emplace_back("machine.json", snapshot::MachineJsonText(saved.json));
    if (saved.smbios_bin) out.emplace_back("smbios.bin", std::string(saved.smbios_bin->begin(), saved.smbios_bin->end()));
    if (saved.cpuid_txt) out.emplace_back("cpuid.txt", *saved.cpuid_txt);
    return out;
}

bool Holds(const std::vector<std::pair<std::string, std::string>>& outputs, const std::string& text) {
    return std::any_of(outputs.begin(), outputs.end(), [&](const auto& o) { return o.second.find(text) != std::string::npos; });
}

class PrivateGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(PrivateGolden, NoSerialNorTheNameLeaves) {
    const Planted planted = Plant(LoadGolden(GetParam()));

    auto plain = snapshot::MakeSnapshotPlatform(planted.machine);
    const auto plain_outputs = Outputs(plain->Get());
    auto filtered = MakePrivatePlatform(snapshot::MakeSnapshotPlatform(planted.machine));
    const auto private_outputs = Outputs(filtered->Get());

    for (const std::string& secret : planted.secrets) {
        EXPECT_TRUE(Holds(plain_outputs, secret)) << secret << " was planted but never shows";
        for (const auto& [what, text] : private_outputs)
            EXPECT_EQ(text.find(secret), std::string::npos) << secret << " shows in " << what;
    }
    // The filter masks, it does not blank: the report keeps its other planted texts and reads the
    // masks where the name and serials stood.
    const std::string& report = private_outputs[0].second;
    EXPECT_EQ(report.rfind("COMPUTER --\r\n", 0), 0u) << report;
    // Nothing else of the report changes: what the filter drops, no line reads.
    for (std::size_t i = 0; i < 2; ++i) {
        std::string expected = plain_outputs[i].second;
        for (const std::string& secret : planted.secrets) {
            for (std::size_t at = expected.find(secret); at != std::string::npos; at = expected.find(secret, at))
                expected.replace(at, secret.size(), "--");
        }
        EXPECT_EQ(private_outputs[i].second, expected) << plain_outputs[i].first;
    }
    if (planted.machine.smbios_bin) {
        EXPECT_NE(report.find("QS"), std::string::npos) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Machines, PrivateGolden, ::testing::ValuesIn(GoldenMachines()),
                         [](const auto& info) {
                             std::string id = info.param;
                             std::replace(id.begin(), id.end(), '-', '_');
                             return id;
                         });

}  // namespace
}  // namespace bw::privacy
