// Whatever texts a machine hands out, the report holds no NUL: every text from outside ends at its
// first NUL. Each text below has "junk" behind a NUL, so any text that keeps its NUL, or what
// follows it, shows in the report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpu/facade.h"
#include "platform/snapshot/snapshot_io.h"
#include "report/run_sequence.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

// Brand leaves "Acme", NUL, "junk": the registers as a dump writes them.
constexpr const char* kCpuid =
    "CPUID 00000000: 00000001-756E6547-6C65746E-49656E69\n"
    "CPUID 00000001: 00000681-00000000-00000000-00000000\n"
    "CPUID 80000000: 80000004-00000000-00000000-00000000\n"
    "CPUID 80000002: 656D6341-6E756A00-0000006B-00000000\n";

// The parts every machine shares: names, locale, display, processors, disks. The clock is what the
// 9x listing's speed text shows; from 1000 GHz on, that text holds the thousands separator.
std::string Common(const char* clock_mhz = "2400") {
    return std::string(R"(
  "computer_name": "PC\u0000junk",
  "locale": { "short_date": "dd.MM.yyyy\u0000junk", "decimal": ",\u0000junk", "thousand": " \u0000junk" },
  "display": { "adapter": "Acme Graphics\u0000junk", "modes": [[1024, 768]] },
  "processors": { "count": 1, "clock_mhz": )") + clock_mhz + R"( },
  "disks": [ { "drive": 0, "size": 500107862016, "identify": null,
               "descriptor": { "removable": false, "vendor": "ACME\u0000junk", "product": "HD500\u0000junk",
                               "revision": "1.0\u0000junk", "serial": "4241\u0000junk" } } ],
)";
}

constexpr const char* kBiosKey = R"(
    "HKLM\\HARDWARE\\DESCRIPTION\\System\\BIOS": {
      "BIOSVendor": { "type": "REG_SZ", "data": "Acme BIOS\u0000junk" },
      "BIOSVersion": { "type": "REG_SZ", "data": "1.07\u0000junk" },
      "BIOSReleaseDate": { "type": "REG_SZ", "data": "05/12/2011\u0000junk" }
    },
    "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion": {
      "ProductName": { "type": "REG_SZ", "data": "Windows 10 Pro\u0000junk" },
      "InstallDate": { "type": "REG_DWORD", "data": 1701302400 }
    })";

std::string Windows10() {
    return "{" + Common() + R"(
  "os": { "platform_id": 2, "extended": true, "major": 6, "minor": 2, "build": 9200,
          "service_pack": "Service Pack 1\u0000junk", "suite_mask": 256, "product_type": 1, "architecture": 9,
          "ver_output": "\r\nMicrosoft Windows [Version 10.0.19045\u0000junk.3803]\r\n" },
  "registry": {)" + kBiosKey + "}}";
}

std::string Windows98(const char* clock_mhz = "2400") {
    return "{" + Common(clock_mhz) + R"(
  "os": { "platform_id": 1, "major": 4, "minor": 10, "build": 67766446, "service_pack": " A \u0000junk" },
  "rom": { "FE061": "Acme BIOS\u0000junk", "FE0C1": "v1.0\u0000junk", "FEC71": "(C) Acme\u0000junk",
           "FFFF5": "07/03/02\u0000junk" }
})";
}

std::string Linux() {
    return "{" + Common() + R"(
  "os": { "linux": { "pretty_name": "Debian 12\u0000junk", "machine": "x86_64", "kernel": "6.1.0\u0000junk" } },
  "registry": {)" + kBiosKey + "}}";
}

std::vector<std::uint8_t> CorpusTable() {
    std::ifstream in(std::filesystem::path(BW_SHARED_DIR) / "corpus/smbios/desktop-trigkey-fd7702bc0493/smbios.bin",
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ReportWithoutNul, EveryOutsideTextEndsAtItsFirstNul) {
    const struct {
        const char* name;
        std::string json;
        std::vector<std::string> pieces;  // what each cut text leaves, in the English report
    } machines[] = {
        {"windows_nt", Windows10(),
         {"COMPUTER PC\r\n", "\r\nCPU\r\nAcme at 2673 MHz.\r\n", "VIDEO ADAPTER Acme Graphics.\r\n", "ACME", "HD500", "\r\nBIOS\r\nAcme BIOS 1.07\r\n05/12/2011",
          "Windows 10 Pro 64-bit  10.0.19045 Service Pack 1.", "upgrade: 30.11.2023."}},
        {"windows_9x", Windows98(),
         {"COMPUTER PC\r\n", "\r\nAcme at 2,4 GHz\r\n", "\r\nBIOS\r\nAcme BIOS\r\nv1.0\r\n(C) Acme\r\n07/03/02",
          "Microsoft Windows 98 SE 4.10.2222  A ."}},
        {"windows_9x_thousands", Windows98("1000000"), {"\r\nAcme at 1 000,0 GHz\r\n"}},
        {"linux", Linux(),
         {"COMPUTER PC\r\n", "VIDEO ADAPTER Acme Graphics.\r\n", "Debian 12 64-bit 6.1.0.", "upgrade: 30.11.2023."}},
    };
    for (const auto& m : machines) {
        SCOPED_TRACE(m.name);
        snapshot::Machine machine;
        machine.json = snapshot::ParseMachineJson(m.json, "machine.json");
        machine.cpuid_txt = kCpuid;
        machine.smbios_bin = CorpusTable();
        const auto holder = snapshot::MakeSnapshotPlatform(machine);
        for (const bool russian : {false, true}) {
            const std::string report = ComposeReport(holder->Get(), russian);
            EXPECT_EQ(report.find('\0'), std::string::npos) << report;
            EXPECT_EQ(report.find("junk"), std::string::npos) << report;
            if (russian) continue;
            for (const auto& piece : m.pieces) EXPECT_NE(report.find(piece), std::string::npos) << piece << " in\n" << report;
        }
    }
}

}  // namespace
}  // namespace bw::report
