#include "platform/snapshot/snapshot_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "unit/support/temp_folder.h"

namespace bw::snapshot {
namespace {

// The example of the format description, with the elided parts filled in.
std::string ExampleJson() {
    return std::string(R"({
  "format": "brindlewox-snapshot",
  "version": 1,
  "computer_name": "WORKSTATION7",
  "user_lcid": 1049,
  "locale": { "short_date": "dd.MM.yyyy", "decimal": ",", "thousand": " " },
  "os": {
    "platform_id": 2, "extended": true, "major": 6, "minor": 2, "build": 9200,
    "service_pack": "", "suite_mask": 256, "product_type": 1, "architecture": 9,
    "metrics": { "86": 0, "87": 0, "88": 0, "89": 0 },
    "ver_output": "\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n",
    "comspec": true, "wine": false
  },
  "registry": {
    "HKLM\\HARDWARE\\DESCRIPTION\\System\\BIOS": {
      "BIOSVendor": { "type": "REG_SZ", "data": "Acme BIOS" }
    },
    "HKLM\\HARDWARE\\DESCRIPTION\\System": {
      "SystemBiosVersion": { "type": "REG_MULTI_SZ", "hex": "5631005632000000" }
    },
    "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion": {
      "InstallDate": { "type": "REG_DWORD", "data": 1300000000 }
    },
    "HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\WinSAT": {
      "VideoMemorySize": { "type": "REG_DWORD", "data": 2147483648 }
    }
  },
  "display": { "adapter": "Acme Graphics", "modes": [[640, 480], [1920, 1080]] },
  "memory": { "total_physical": 8254586880, "extended": true },
  "processors": { "count": 4, "clock_mhz": 2394.97 },
  "disks": [
    {
      "drive": 0,
      "descriptor": { "removable": false, "vendor": null, "product": "ACME HD500", "revision": "1.0", "serial": "4241" },
      "size": 500107862016,
      "identify": ")") + std::string(1024, '0') + R"("
    },
    { "drive": 3, "descriptor": null, "size": null, "identify": null }
  ],
  "rom": { "FE061": "IBM\u00e9", "FFFF5": "01/01/99" }
})";
}

// Optional parts are checked with ASSERT before they are dereferenced, so a part that failed to
// parse stops the test with a message and not with undefined behaviour. The second argument of
// ParseMachineJson opens no file here; it is the name that goes into error messages.
TEST(SnapshotJson, ReadsEveryPartOfTheExample) {
    const MachineJson m = ParseMachineJson(ExampleJson(), "machine.json");
    EXPECT_EQ(m.computer_name, "WORKSTATION7");
    // 0x419 is 4*256 + 1*16 + 9 = 1049, the decimal number in the JSON.
    EXPECT_EQ(m.user_lcid, 0x419u);
    ASSERT_TRUE(m.locale);
    EXPECT_EQ(m.locale->short_date, "dd.MM.yyyy");
    EXPECT_EQ(m.locale->thousand, " ");
    // Version figures sit in an optional of their own inside os, because a host may have an os
    // part without them. Architecture, metrics and ver_output belong to os itself and are read
    // without going through version.
    ASSERT_TRUE(m.os && m.os->version);
    EXPECT_EQ(m.os->version->platform_id, 2u);
    EXPECT_EQ(m.os->version->build, 9200u);
    EXPECT_EQ(m.os->version->suite_mask, 256);
    EXPECT_EQ(m.os->architecture, 9);
    // JSON member names are texts, so the metric named "87" must have become the integer key 87.
    EXPECT_EQ(m.os->metrics.at(87), 0);
    EXPECT_EQ(m.os->ver_output, "\r\nMicrosoft Windows [Version 10.0.19045.3803]\r\n");
    EXPECT_FALSE(m.os->linux_release);

    const auto& bios = m.registry.at("HARDWARE\\DESCRIPTION\\System\\BIOS").at("BIOSVendor");
    EXPECT_EQ(bios.type, platform::RegType::Sz);
    EXPECT_EQ(std::string(bios.data.begin(), bios.data.end()), "Acme BIOS");
    const auto& multi = m.registry.at("HARDWARE\\DESCRIPTION\\System").at("SystemBiosVersion");
    EXPECT_EQ(multi.type, platform::RegType::MultiSz);
    // The hex text is taken two digits at a time: 56 31 00 56 32 00 00 00 gives eight bytes. The
    // zeros at the end must all be kept, since the bytes of a REG_MULTI_SZ are recorded as they
    // were and not rebuilt from its strings.
    EXPECT_EQ(multi.data, (std::vector<std::uint8_t>{'V', '1', 0, 'V', '2', 0, 0, 0}));
    const auto& video = m.registry.at("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\WinSAT").at("VideoMemorySize");
    EXPECT_EQ(video.data, (std::vector<std::uint8_t>{0, 0, 0, 0x80}));  // little-endian 2^31

    ASSERT_TRUE(m.display);
    EXPECT_EQ(m.display->adapter, "Acme Graphics");
    ASSERT_EQ(m.display->modes.size(), 2u);
    EXPECT_EQ(m.display->modes[1].width, 1920u);
    // This total is above 4294967295, so it would be cut short if it passed through a 32-bit
    // integer on the way.
    EXPECT_EQ(m.memory->total_physical, 8254586880u);
    EXPECT_EQ(m.processors->count, 4u);
    EXPECT_DOUBLE_EQ(m.processors->clock_mhz, 2394.97);

    ASSERT_TRUE(m.disks);
    ASSERT_EQ(m.disks->size(), 2u);
    const DiskRecord& d0 = (*m.disks)[0];
    ASSERT_TRUE(d0.descriptor);
    // A null inside a descriptor empties that one field; the descriptor stays present, unlike that
    // of the second disk, which is null as a whole.
    EXPECT_FALSE(d0.descriptor->vendor);
    EXPECT_EQ(d0.descriptor->product, "ACME HD500");
    EXPECT_EQ(d0.size, 500107862016);
    ASSERT_TRUE(d0.identify);
    // Two digits make a byte, so 1024 digits give 512.
    EXPECT_EQ(d0.identify->size(), 512u);
    const DiskRecord& d3 = (*m.disks)[1];
    // The drive number comes from the record and not from its position: the second entry of the
    // list is drive 3.
    EXPECT_EQ(d3.drive, 3u);
    EXPECT_FALSE(d3.descriptor || d3.size || d3.identify);

    // Latin-1 mapping: U+00E9 is the byte 0xE9.
    const auto& rom = m.rom.at(0xFE061);
    EXPECT_EQ(std::string(rom.begin(), rom.end()), "IBM\xE9");
    EXPECT_TRUE(m.rom.count(0xFFFF5));
}

// Single parts are optionals and must be empty, while registry and rom are maps, for which absent
// and empty are the same. The Linux text further down uses the raw string delimiter j, because the
// bracket and quote after "bookworm" would end a plain raw string.
TEST(SnapshotJson, EverythingIsOptional) {
    const MachineJson m = ParseMachineJson("{}", "machine.json");
    EXPECT_FALSE(m.computer_name || m.user_lcid || m.locale || m.os || m.display || m.memory || m.processors ||
                 m.disks);
    EXPECT_TRUE(m.registry.empty() && m.rom.empty());

    // An os object without version fields is a failed version query; a Linux host has only "linux".
    const MachineJson linux_host = ParseMachineJson(
        R"j({"os": {"linux": {"pretty_name": "Debian GNU/Linux 12 (bookworm)", "machine": "x86_64", "kernel": "6.1.0"}}})j",
        "machine.json");
    // The os part must exist although the version is empty: having "linux" alone is enough to
    // create it.
    ASSERT_TRUE(linux_host.os);
    EXPECT_FALSE(linux_host.os->version);
    ASSERT_TRUE(linux_host.os->linux_release);
    EXPECT_EQ(linux_host.os->linux_release->machine, "x86_64");
}

// Scripts and other tools write "none" as null: a null member reads exactly as if it were left out,
// including those whose null has a meaning of its own (no adapter, no descriptor, a text at
// offset 0, no size, no IDENTIFY answer), which leaving them out also means.
TEST(SnapshotJson, NullReadsAsLeftOut) {
    // Each row pairs a text holding nulls with the same text without those members. The rows also
    // fix how far a null reaches: in {"86": null, "87": 1} just metric 86 goes, and a registry key
    // set to null vanishes, while a key whose one value is null stays as an empty key.
    const struct {
        const char* with_null;
        const char* left_out;
    } cases[] = {
        {R"({"format": null, "version": null, "computer_name": null, "user_lcid": null})", "{}"},
        {R"({"locale": null, "os": null, "registry": null, "display": null})", "{}"},
        {R"({"memory": null, "processors": null, "disks": null, "rom": null})", "{}"},
        {R"({"locale": {"short_date": null, "decimal": null, "thousand": ","}})", R"({"locale": {"thousand": ","}})"},
        {R"({"os": {"platform_id": null, "extended": null, "major": null, "minor": null, "build": null}})",
         R"({"os": {}})"},
        {R"({"os": {"service_pack": null, "suite_mask": null, "product_type": null, "major": 5}})",
         R"({"os": {"major": 5}})"},
        {R"({"os": {"architecture": null, "metrics": null, "ver_output": null, "comspec": null, "wine": null}})",
         R"({"os": {}})"},
        {R"({"os": {"metrics": {"86": null, "87": 1}}})", R"({"os": {"metrics": {"87": 1}}})"},
        {R"({"os": {"linux": null}})", R"({"os": {}})"},
        {R"({"os": {"linux": {"pretty_name": null, "machine": null, "kernel": "6.1"}}})",
         R"({"os": {"linux": {"kernel": "6.1"}}})"},
        {R"({"registry": {"HKLM\\A": null, "HKLM\\B": {"V": null}}})", R"({"registry": {"HKLM\\B": {}}})"},
        {R"({"registry": {"HKLM\\B": {"V": {"type": "REG_SZ", "data": "x", "hex": null}}}})",
         R"({"registry": {"HKLM\\B": {"V": {"type": "REG_SZ", "data": "x"}}}})"},
        {R"({"display": {"adapter": null, "modes": null}})", R"({"display": {}})"},
        {R"({"memory": {"total_physical": null, "extended": null}})", R"({"memory": {}})"},
        {R"({"processors": {"count": null, "clock_mhz": null}})", R"({"processors": {}})"},
        {R"({"disks": [{"drive": 1, "descriptor": null, "size": null, "identify": null}]})",
         R"({"disks": [{"drive": 1}]})"},
        {R"({"disks": [{"drive": 1, "descriptor": {"removable": null, "vendor": null, "product": null,
                                                   "revision": null, "serial": null}}]})",
         R"({"disks": [{"drive": 1, "descriptor": {}}]})"},
        {R"({"rom": {"FE061": null, "FFFF5": "x"}})", R"({"rom": {"FFFF5": "x"}})"},
    };
    // Both texts are parsed and written out again, and the outputs are compared. That covers
    // whatever the writer puts out without listing fields here, but a difference in something it
    // does not write would go unnoticed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.with_null);
        // An exception caught here is reported as a failure of this one row, and the loop goes on;
        // left uncaught, it would end the test and hide the results of the later rows.
        try {
            EXPECT_EQ(MachineJsonText(ParseMachineJson(c.with_null, "machine.json")),
                      MachineJsonText(ParseMachineJson(c.left_out, "machine.json")));
        } catch (const SnapshotError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // "os": null is a machine whose version query failed, as an os without version fields is.
    EXPECT_FALSE(ParseMachineJson(R"({"os": {"major": null}})", "machine.json").os->version);
}

TEST(SnapshotJson, MalformedInputNamesFileFieldAndReason) {
    struct Case {
        const char* json;
        const char* message;  // expected part of the error
    };
    const std::string identify_short = R"({"disks": [{"drive": 0, "identify": ")" + std::string(1022, 'a') + "\"}]}";
    const std::string identify_bad = R"({"disks": [{"drive": 1, "identify": ")" + std::string(1022, 'a') + "zz\"}]}";
    const Case cases[] = {
        {"{", "snap/machine.json: not valid JSON at byte 2: syntax error while parsing object key - unexpected end "
              "of input; expected string literal"},
        {R"({"a": "AB)", "snap/machine.json: not valid JSON at byte 10: syntax error while parsing value - invalid "
                         "string: missing closing quote; last read: '\"AB'"},
        // Of what the parser stopped in, only the first bytes: a file's content stays out of logs.
        {"\"ROOT-ONLY-TOKEN-0123456789", "not valid JSON at byte 28: syntax error while parsing value - invalid "
                                         "string: missing closing quote; last read: '\"ROOT-ON...'"},
        {"1e999999", "snap/machine.json: not valid JSON: number overflow parsing '1e999999'"},
        {"[1, 2]", "snap/machine.json: top level: expected an object, found array"},
        {R"({"computer_nmae": "X"})", "snap/machine.json: computer_nmae: unknown field"},
        {R"({"format": "other"})", "format: expected \"brindlewox-snapshot\""},
        {R"({"version": 3})", "version: snapshot version 3 is not supported (this program reads versions 1 and 2)"},
        {R"({"version": 2, "registry": {}})", "registry: a snapshot of version 2 holds no registry"},
        {R"({"answers": {}})", "answers: a snapshot of version 1 holds no answers"},
        {R"({"version": 2, "answers": {"video": {"memory_bytes": -1}}})", "answers.video.memory_bytes: expected an integer from 0 to"},
        {R"({"version": 2, "answers": {"firmware": {"lines": []}}})", "answers.firmware.lines: unknown field"},
        {R"({"version": 2, "disks": []})", "disks: a snapshot of version 2 holds no disks"},
        {R"({"version": 2, "answers": {"disks": [{"model": "M"}]}})", "answers.disks[0]: missing field \"drive\""},
        {R"({"version": 2, "answers": {"disks": [{"drive": 16}]}})", "answers.disks[0].drive: expected an integer from 0 to 15"},
        {R"({"version": 2, "answers": {"disks": [{"drive": 0}, {"drive": 0}]}})", "answers.disks[1]: drive 0 is listed twice"},
        {R"({"computer_name": 7})", "computer_name: expected a text, found number"},
        {R"({"computer_name": "\u0416"})", "computer_name: character U+0416 stands for no byte"},
        {R"({"computer_name": "\ud83d\ude00"})", "character U+1F600 stands for no byte"},
        {R"({"user_lcid": -1})", "user_lcid: expected an integer from 0 to 4294967295, found -1"},
        {R"({"user_lcid": 4294967296})", "user_lcid: expected an integer from 0 to 4294967295, found 4294967296"},
        {R"({"user_lcid": 1049.5})", "user_lcid: expected an integer from 0 to 4294967295, found a fractional number"},
        {R"({"os": {"major": "6"}})", "os.major: expected an integer from 0 to 4294967295, found a string"},
        {R"({"os": {"suite_mask": 65536}})", "os.suite_mask: expected an integer from 0 to 65535"},
        {R"({"os": {"product_type": 256}})", "os.product_type: expected an integer from 0 to 255"},
        {R"({"os": {"wine": 1}})", "os.wine: expected true or false, found number"},
        {R"({"os": {"metrics": {"x": 1}}})", "os.metrics.x: metric index must be a decimal number"},
        {R"({"os": {"linux": {"kernel": 6}}})", "os.linux.kernel: expected a text"},
        {R"({"registry": {"HARDWARE\\X": {}}})", "registry[\"HARDWARE\\\\X\"]: key must be written HKLM\\path"},
        {R"({"registry": {"HKLM\\X": {"V": {"type": "REG_QWORD", "data": 1}}}})",
         "registry[\"HKLM\\\\X\"].V.type: unknown value type \"REG_QWORD\""},
        {R"({"registry": {"HKLM\\X": {"V": {"data": 1}}}})", "registry[\"HKLM\\\\X\"].V: missing field \"type\""},
        {R"({"registry": {"HKLM\\X": {"V": {"type": "REG_DWORD", "data": 4294967296}}}})",
         "registry[\"HKLM\\\\X\"].V.data: expected an integer from 0 to 4294967295"},
        {R"({"registry": {"HKLM\\X": {"V": {"type": "REG_SZ", "data": 5}}}})", "V.data: expected a text, found number"},
        {R"({"registry": {"HKLM\\X": {"V": {"type": "REG_BINARY", "hex": "ABC"}}}})",
         "V.hex: odd number of hexadecimal digits (3)"},
        {R"({"registry": {"HKLM\\X": {"V": {"type": "REG_BINARY", "hex": "0g"}}}})",
         "V.hex: not a hexadecimal digit at position 1"},
        {R"({"registry": {"HKLM\\X": {"V": {"type": "REG_MULTI_SZ", "data": "a"}}}})",
         "V.data: REG_MULTI_SZ values keep their bytes in \"hex\""},
        {R"({"registry": {"HKLM\\X": {"V": {"type": "REG_SZ", "hex": "00"}}}})",
         "V.hex: REG_SZ values keep their value in \"data\""},
        {R"({"display": {"modes": [[640]]}})", "display.modes[0]: expected [width, height]"},
        {R"({"display": {"modes": [[640, -480]]}})", "display.modes[0][1]: expected an integer from 0"},
        {R"({"memory": {"total_physical": -5}})", "memory.total_physical: expected an integer from 0"},
        {R"({"processors": {"count": 0}})", "processors.count: expected an integer from 1 to 4294967295, found 0"},
        {R"({"processors": {"count": 4294967296}})", "processors.count: expected an integer from 1 to 4294967295, "
                                                    "found 4294967296"},
        {R"({"processors": {"clock_mhz": -1}})", "processors.clock_mhz: expected a number from 0 to 1000000, found -1"},
        {R"({"processors": {"clock_mhz": 1e300}})",
         "processors.clock_mhz: expected a number from 0 to 1000000, found 1e+300"},
        {R"({"processors": {"clock_mhz": 1000000.5}})",
         "processors.clock_mhz: expected a number from 0 to 1000000, found 1000000.5"},
        {R"({"processors": {"clock_mhz": "fast"}})",
         "processors.clock_mhz: expected a number from 0 to 1000000, found string"},
        {R"({"disks": {"drive": 0}})", "disks: expected an array, found object"},
        {R"({"disks": [{"size": 1}]})", "disks[0]: missing field \"drive\""},
        {R"({"disks": [{"drive": null}]})", "disks[0]: missing field \"drive\""},  // null is absent
        {R"({"registry": {"HKLM\\X": {"V": {"type": null, "data": 1}}}})", "V: missing field \"type\""},
        {R"({"registry": {"HKLM\\X": {"V": {"type": "REG_SZ", "data": null}}}})", "V: missing field \"data\""},
        {R"({"computer_nmae": null})", "computer_nmae: unknown field"},
        {R"({"disks": [{"drive": 16}]})", "disks[0].drive: expected an integer from 0 to 15, found 16"},
        {R"({"disks": [{"drive": 2}, {"drive": 2}]})", "disks[1]: drive 2 is listed twice"},
        {R"({"disks": [{"drive": 0, "descriptor": {"vendor": 1}}]})", "disks[0].descriptor.vendor: expected a text"},
        {identify_short.c_str(), "disks[0].identify: expected 1024 hexadecimal digits, found 1022"},
        {identify_bad.c_str(), "disks[0].identify: not a hexadecimal digit at position 1022"},
        {R"({"rom": {"fe061": "x"}})", "rom.fe061: ROM address must be five upper-case hexadecimal digits"},
        {R"({"rom": {"FFFFFFFFFFFF": "x"}})", "rom.FFFFFFFFFFFF: ROM address must be five upper-case hexadecimal digits"},
        {R"({"rom": {"FE06": "x"}})", "rom.FE06: ROM address must be five"},
        {R"({"rom": {"FE061": 1}})", "rom.FE061: expected a text"},
        {R"({"rom": {"FE0610": "x"}})", "rom.FE0610: ROM address must be five"},  // one digit too long
        // Negative and non-number values wherever a number stands.
        {R"({"user_lcid": true})", "user_lcid: expected an integer from 0 to 4294967295, found a boolean"},
        {R"({"os": {"major": -1}})", "os.major: expected an integer from 0 to 4294967295, found -1"},
        {R"({"os": {"architecture": -9}})", "os.architecture: expected an integer from 0 to 65535, found -9"},
        {R"({"os": {"metrics": {"0": "x"}}})", "os.metrics[\"0\"]: expected an integer from -2147483648 to 2147483647, found a string"},
        {R"({"os": {"metrics": {"0": 2147483648}}})", "os.metrics[\"0\"]: expected an integer from -2147483648 to 2147483647"},
        {R"({"os": {"metrics": {"1234567890": 1}}})", "os.metrics[\"1234567890\"]: metric index must be a decimal number"},
        {R"({"os": {"metrics": {"-1": 1}}})", "os.metrics[\"-1\"]: metric index must be a decimal number"},
        {R"({"memory": {"total_physical": "big"}})", "memory.total_physical: expected an integer from 0"},
        {R"({"processors": {"count": -3}})", "processors.count: expected an integer from 1 to 4294967295, found -3"},
        {R"({"processors": {"count": "4"}})", "processors.count: expected an integer from 1 to 4294967295, found a string"},
        {R"({"disks": [{"drive": -1}]})", "disks[0].drive: expected an integer from 0 to 15, found -1"},
        {R"({"disks": [{"drive": "0"}]})", "disks[0].drive: expected an integer from 0 to 15, found a string"},
        {R"({"display": {"modes": [[640, 480, 32]]}})", "display.modes[0]: expected [width, height]"},
        {R"({"display": {"modes": [["640", 480]]}})", "display.modes[0][0]: expected an integer from 0"},
        // A doubled separator, and nothing after the hive.
        {R"({"registry": {"HKLM\\\\X": {}}})", "key must be written HKLM\\path"},
        {R"({"registry": {"HKLM\\\\": {}}})", "key must be written HKLM\\path"},
        {R"({"registry": {"HKLM\\X": {"V": {"type": "REG_DWORD", "data": -1}}}})",
         "V.data: expected an integer from 0 to 4294967295, found -1"},
        {R"({"processor_topology": {"l4_kb": 1}})", "processor_topology.l4_kb: unknown field"},
        {R"({"processor_topology": {"cores": -1}})", "processor_topology.cores: expected an integer from 0 to 65536, found -1"},
        {R"({"processor_topology": {"packages": 65537}})", "processor_topology.packages: expected an integer from 0 to 65536"},
        {R"({"processor_topology": {"l3_kb": 4294967296}})", "processor_topology.l3_kb: expected an integer from 0 to 4294967295"},
        {R"({"processor_topology": {"base_mhz": 0}})", "processor_topology.base_mhz: expected an integer from 1 to 1000000, found 0"},
        {R"({"processor_topology": []})", "processor_topology: expected an object, found array"},
        // A member named twice: whichever came last would win unseen.
        {R"({"computer_name": "A", "computer_name": "B"})",
         "snap/machine.json: computer_name: the member is named twice in one object"},
        {R"({"os": {"major": 6, "minor": 1, "major": 10}})", "os.major: the member is named twice"},
        {R"({"disks": [{"drive": 0}, {"drive": 1, "size": 1, "size": 2}]})", "disks[1].size: the member is named twice"},
        {R"({"display": {"modes": [1, {"a": 1, "a": 2}]}})", "display.modes[1].a: the member is named twice"},
        {R"({"registry": {"HKLM\\X": {}, "HKLM\\X": {}}})", "registry[\"HKLM\\\\X\"]: the member is named twice"},
        {R"({"display": {"modes": [[1, 2]]}, "rom": {"FE061": "a", "FE\u0030\u00361": "b"}})",
         "rom.FE061: the member is named twice"},  // the same name, escaped
    };
    for (const Case& c : cases) {
        try {
            ParseMachineJson(c.json, "snap/machine.json");
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const SnapshotError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(c.message), std::string::npos) << "got: " << message << "\nfor: " << c.json;
            EXPECT_EQ(message.rfind("snap/machine.json: ", 0), 0u) << message;
        }
    }
}

// The document model costs tens of bytes a value: a file of more values than any machine holds is
// refused as it is read, before it takes memory out of proportion to its size.
TEST(SnapshotJson, ValuesAreCountedAsTheyAreRead) {
    const auto modes = [](std::size_t n) {
        std::string text = R"({"display": {"modes": [)";
        for (std::size_t i = 0; i < n; ++i) text += i ? ",[1,2]" : "[1,2]";
        return text + "]}}";
    };
    // Five values and keys lead the list, and each mode is three.
    EXPECT_EQ(ParseMachineJson(modes(21843), "machine.json").display->modes.size(), 21843u);
    // A key and its value more make exactly the most there may be.
    std::string most = modes(21843);
    most.insert(1, R"("computer_name": "A", )");
    EXPECT_EQ(ParseMachineJson(most, "machine.json").computer_name, "A");
    try {
        ParseMachineJson(modes(21844), "snap/machine.json");
        ADD_FAILURE() << "accepted";
    } catch (const SnapshotError& e) {
        EXPECT_EQ(std::string(e.what()), "snap/machine.json: more than 65536 values and keys, far more than any "
                                         "machine holds");
    }
}

// The written text is compared with its own second writing and not with the example, whose layout
// and member order need not match those of the writer. What is required is that a further trip
// changes nothing, so snapshots can be compared as text.
TEST(SnapshotJson, WrittenTextReadsBackToTheSameText) {
    const MachineJson first = ParseMachineJson(ExampleJson(), "machine.json");
    const std::string text = MachineJsonText(first);
    EXPECT_EQ(MachineJsonText(ParseMachineJson(text, "machine.json")), text);
    // Fixed key order: the header fields lead.
    EXPECT_EQ(text.rfind("{\n  \"format\": \"brindlewox-snapshot\",\n  \"version\": 1,\n  \"computer_name\"", 0), 0u)
        << text.substr(0, 120);
    // The file must end in a line break.
    EXPECT_EQ(text.back(), '\n');
}

// What the kernel stated of the processors: read as written, null and missing alike, and written
// back to the same figures; a snapshot without it has none.
TEST(SnapshotJson, TheKernelsProcessorFiguresTravel) {
    // Absent here means no figures at all, which the last check of this test keeps apart from an
    // empty object.
    EXPECT_FALSE(ParseMachineJson(ExampleJson(), "machine.json").processor_topology);
    const MachineJson m = ParseMachineJson(
        R"({"processor_topology": {"packages": 2, "cores": 8, "threads": 16, "l1_kb": 640, "l2_kb": 8192,
                                   "l3_kb": 16384, "base_mhz": 2100}})",
        "machine.json");
    // Seven different figures are used, so two fields swapped in the reader would show.
    const platform::ProcessorTopology expected{.packages = 2, .cores = 8, .threads = 16, .l1_kb = 640,
                                               .l2_kb = 8192, .l3_kb = 16384, .base_mhz = 2100};
    // An absent topology equals no set of figures, so this comparison proves presence as well as
    // the values.
    EXPECT_EQ(m.processor_topology, expected);
    EXPECT_EQ(ParseMachineJson(MachineJsonText(m), "machine.json").processor_topology, expected);

    // A topology whose clock is not known: base_mhz is left unset and has to be written as null.
    // Writing 0 would not do, because the reader accepts a base_mhz from 1 upwards and would
    // refuse the file.
    MachineJson without_clock;
    without_clock.processor_topology = platform::ProcessorTopology{.packages = 1, .cores = 4, .threads = 8};
    const std::string text = MachineJsonText(without_clock);
    EXPECT_NE(text.find("\"base_mhz\": null"), std::string::npos) << text;
    EXPECT_EQ(ParseMachineJson(text, "machine.json").processor_topology, without_clock.processor_topology);
    // An empty object gives a topology that is present with its default values, not an absent one.
    EXPECT_EQ(ParseMachineJson(R"({"processor_topology": {}})", "machine.json").processor_topology,
              platform::ProcessorTopology{});
}

// A machine that answers in its own terms: version 2, its texts in the UTF-8 they are in, its
// answers as typed; the adapter's memory in bytes, above what 32 bits hold.
TEST(SnapshotJson, AnswersAndUtf8TextsTravelAsVersion2) {
    const auto utf8 = [](std::string bytes) { return platform::MachineText{std::move(bytes), platform::TextEncoding::Utf8}; };
    MachineJson m;
    m.version = 2;
    m.computer_name = "\xD0\xBF\xD0\xBA";  // "пк"
    m.os = OsRecord{};
    m.os->linux_release = platform::LinuxRelease{"\xD0\xA0\xD0\x95\xD0\x94 \xD0\x9E\xD0\xA1", "x86_64", "6.1", "redos", "7.3"};
    m.answers = AnswersRecord{
        .firmware = {.named = platform::FirmwareIdentity::Named{.vendor = utf8("\xD0\x90\xD0\x9C\xD0\x98"),
                                                                .version = std::nullopt,
                                                                .release_date = utf8("01/05/2022")},
                     .listed = std::nullopt},
        .install_time = 1707393600,
        .video = platform::VideoAdapter{.name = utf8("Big GPU"), .memory_bytes = 24ull << 30, .modes = {{3840, 2160}}},
        .disks = {platform::DiskAnswer{.drive = 1, .device = "nvme0n1", .vendor = std::nullopt,
                                       .model = utf8("Disk \xD0\x94"), .revision = utf8("3B2Q"), .firmware = std::nullopt,
                                       .serial = utf8("S1 "), .size_bytes = 1'000'204'886'016, .buffer_bytes = 0}}};
    const std::string text = MachineJsonText(m);
    EXPECT_NE(text.find("\"version\": 2,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"computer_name\": \"\xD0\xBF\xD0\xBA\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"memory_bytes\": 25769803776"), std::string::npos) << text;
    const MachineJson back = ParseMachineJson(text, "machine.json");
    EXPECT_EQ(back.version, 2);
    EXPECT_EQ(back.computer_name, m.computer_name);
    ASSERT_TRUE(back.os && back.os->linux_release);
    EXPECT_EQ(back.os->linux_release->pretty_name, m.os->linux_release->pretty_name);
    EXPECT_EQ(back.os->linux_release->version_id, "7.3");
    ASSERT_TRUE(back.answers);
    EXPECT_EQ(back.answers->firmware, m.answers->firmware);
    EXPECT_EQ(back.answers->install_time, m.answers->install_time);
    EXPECT_EQ(back.answers->video, m.answers->video);
    EXPECT_EQ(back.answers->disks, m.answers->disks);
    EXPECT_EQ(MachineJsonText(back), text);
    // A version 2 file without answers answers nothing, but its texts are still UTF-8.
    const MachineJson bare = ParseMachineJson(R"({"version": 2, "computer_name": "\u043f\u043a"})", "machine.json");
    ASSERT_TRUE(bare.answers);
    EXPECT_FALSE(bare.answers->video);
    EXPECT_EQ(bare.computer_name, "\xD0\xBF\xD0\xBA");
}

// Texts in the model are bytes, not UTF-8. The writer has to turn each byte into the character of
// the same number and the reader has to turn it back, so that names in any code page survive
// unchanged.
TEST(SnapshotJson, BytesAboveAsciiAndControlsSurviveTheTrip) {
    MachineJson m;
    std::string all_bytes;
    // The counter is an int because a char could not reach 256 and the loop would not end. The
    // string starts with a zero byte, so code that treats it as a C string would lose all of it.
    for (int b = 0; b < 256; ++b) all_bytes.push_back(static_cast<char>(b));
    m.computer_name = all_bytes;
    // The key is given without HKLM\, as the model keeps it. The writer has to add the prefix,
    // because the reader refuses a key without it. The value name has bytes above ASCII, and the
    // REG_SZ data has a zero in the middle that must not cut it short.
    m.registry["K"]["\xCF\xE0\xEC"] = platform::RegValue{platform::RegType::Sz, {0xC0, 0x00, 0xFF}};
    m.rom[0xFE000] = {0x00, 0x80, 0xFF};
    const MachineJson back = ParseMachineJson(MachineJsonText(m), "machine.json");
    EXPECT_EQ(back.computer_name, all_bytes);
    EXPECT_EQ(back.registry.at("K").at("\xCF\xE0\xEC").data, (std::vector<std::uint8_t>{0xC0, 0x00, 0xFF}));
    EXPECT_EQ(back.rom.at(0xFE000), (std::vector<std::uint8_t>{0x00, 0x80, 0xFF}));
}

// The writer throws and does not produce a file that the reader would refuse or misread, so a bad
// model is found while it is still at hand.
TEST(SnapshotJson, WriterRefusesWhatTheFormatCannotHold) {
    MachineJson odd_type;
    // RegType::Other has no type name that could be written, even though the value here has no
    // data to lose.
    odd_type.registry["K"]["V"] = platform::RegValue{platform::RegType::Other, {}};
    EXPECT_THROW(MachineJsonText(odd_type), SnapshotError);

    MachineJson short_identify;
    // The last member is the identify answer. Ten bytes would be written as 20 digits, where the
    // reader demands 1024.
    short_identify.disks = std::vector<DiskRecord>{DiskRecord{0, std::nullopt, std::nullopt, std::vector<std::uint8_t>(10)}};
    EXPECT_THROW(MachineJsonText(short_identify), SnapshotError);

    // A DWORD of other than four bytes, and a ROM address past the first megabyte; the last
    // address below it is written.
    for (const std::size_t bytes : {3u, 5u}) {
        MachineJson odd_dword;
        // Sizes 3 and 5 lie on either side of the four bytes that a REG_DWORD needs to be written
        // as one number. The parentheses make a vector of that many zero bytes.
        odd_dword.registry["K"]["V"] = platform::RegValue{platform::RegType::Dword, std::vector<std::uint8_t>(bytes)};
        EXPECT_THROW(MachineJsonText(odd_dword), SnapshotError) << bytes;
    }
    MachineJson far_rom;
    // 0x100000 takes six hexadecimal digits, while a ROM address in the file has exactly five.
    // 0xFFFFF, used below, is the largest that fits.
    far_rom.rom[0x100000] = {0x41};
    EXPECT_THROW(MachineJsonText(far_rom), SnapshotError);
    MachineJson last_rom;
    last_rom.rom[0xFFFFF] = {0x41};
    EXPECT_EQ(ParseMachineJson(MachineJsonText(last_rom), "machine.json").rom.at(0xFFFFF), (std::vector<std::uint8_t>{0x41}));
}

// Fixture for the tests that touch the disk. The test framework builds a new object for each test,
// so files put in the folder by one test are not seen by another.
class SnapshotDir : public ::testing::Test {
protected:
    // Binary mode keeps the bytes as given; in text mode Windows would write each line feed as two
    // bytes. The stream is a temporary, so the file is flushed and closed by the end of the
    // statement and can be read straight away.
    void Put(const char* name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // This has to be declared before dir_: members are initialised in the order of declaration,
    // and dir_ takes its value from folder_.Path().
    testing::TempFolder folder_{"bw-snapshot"};
    const std::filesystem::path dir_ = folder_.Path();
};

TEST_F(SnapshotDir, WritesAndReadsAllThreeFiles) {
    Machine m;
    m.json.computer_name = "BOX";
    m.smbios_bin = std::vector<std::uint8_t>{0, 3, 4, 0, 0, 0, 0, 0};
    m.cpuid_txt = "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n";
    // No line here creates "nested", so WriteSnapshot has to make the directory itself.
    WriteSnapshot(m, (dir_ / "nested").string());
    const Machine back = ReadSnapshot((dir_ / "nested").string());
    EXPECT_EQ(back.json.computer_name, "BOX");
    EXPECT_EQ(back.smbios_bin, m.smbios_bin);
    EXPECT_EQ(back.cpuid_txt, m.cpuid_txt);

    // Writing a machine without a table removes the old table rather than leaving it to be replayed.
    m.smbios_bin.reset();
    // The second write goes to the same directory on purpose, where the smbios.bin of the first
    // still lies. The read that follows would find it if the writer merely skipped the absent
    // part.
    WriteSnapshot(m, (dir_ / "nested").string());
    EXPECT_FALSE(ReadSnapshot((dir_ / "nested").string()).smbios_bin);
}

TEST_F(SnapshotDir, MissingFilesAreAbsentParts) {
    // One part is enough to make a snapshot. Without machine.json the JSON side of the machine is
    // simply empty, and no error is raised.
    Put("cpuid.txt", "CPUID 00000000: 00000001-756E6547-6C65746E-49656E69\n");
    const Machine m = ReadSnapshot(dir_.string());
    EXPECT_FALSE(m.smbios_bin || m.json.computer_name);
    EXPECT_TRUE(m.cpuid_txt);
}

TEST_F(SnapshotDir, TheDumpIsParsedOnceAsFarAsTheRecordedCountReaches) {
    // The count recorded here limits how much of cpuid.txt is parsed, so ReadSnapshot has to know
    // it before it turns to the dump.
    Put("machine.json", R"({"processors": {"count": 2, "clock_mhz": 1000}})");
    std::string dump;
    // The dump has five processors, and each puts its own number in the first register, so a
    // processor can be recognised after parsing. For i = 1 the line is "CPUID 00000000:
    // 00000001-0-0-0"; registers written with a single digit are accepted too.
    for (int i = 0; i < 5; ++i) dump += "CPU #" + std::to_string(i) + "\nCPUID 00000000: 0000000" + std::to_string(i) + "-0-0-0\n";
    Put("cpuid.txt", dump);
    const Machine m = ReadSnapshot(dir_.string());
    ASSERT_TRUE(m.cpuid && m.cpuid_txt);
    // The limit applies to the parsed form alone: the text is kept whole, with all five
    // processors.
    EXPECT_EQ(*m.cpuid_txt, dump);
    ASSERT_EQ(m.cpuid->processors.size(), 2U);
    // Leaf 0 of the second processor must hold 1. A 0 here would mean that the first block had
    // been read twice or that the blocks had been merged.
    EXPECT_EQ(m.cpuid->processors[1].at(0).eax, 1U);
}

TEST_F(SnapshotDir, APartTheRunDoesNotNeedIsLeftUnread) {
    // Not even a malformed part is read, and a part alone still makes a snapshot.
    const struct {
        const char* file;
        // Each row switches off the one need that its file serves and leaves the others at their
        // defaults.
        SnapshotNeeds needs;
    } cases[] = {{"smbios.bin", {.table = false}}, {"cpuid.txt", {.processor = false}}};
    for (const auto& c : cases) {
        // The folder is emptied for each row; otherwise the file of the row before could stand in
        // for the missing part and change the outcome.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Put(c.file, "bad");
        // Read with the default needs, the malformed part must be refused. This shows that the
        // success of the next call comes from skipping the file and not from its content being
        // acceptable.
        EXPECT_THROW(ReadSnapshot(dir_.string()), SnapshotError) << c.file;
        const Machine m = ReadSnapshot(dir_.string(), {}, c.needs);
        // The part is left empty, not filled with something half read, although the file is there
        // and counted as present.
        EXPECT_FALSE(m.smbios_bin || m.cpuid_txt || m.cpuid) << c.file;
        std::filesystem::remove(dir_ / c.file);
        // The same call fails once the file is gone, so a part that is not read must still be
        // looked for: its presence decides whether the directory is a snapshot at all.
        EXPECT_THROW(ReadSnapshot(dir_.string(), {}, c.needs), SnapshotError) << c.file;
    }
}

TEST_F(SnapshotDir, NothingToReadIsAnErrorNamingThePlace) {
    struct Case {
        const char* cpuid_txt;  // nullptr: no such file
        // Only the end of the message is fixed, since it begins with the path of the temporary
        // folder, which the test cannot know beforehand.
        const char* message_end;
    };
    // No file at all and a file without usable content are different errors: the first concerns
    // the directory, the second names cpuid.txt. In the last row the register line has two values
    // in place of four, so it does not count, and the CPU headings alone are not enough.
    const Case cases[] = {
        {nullptr, ": not a snapshot: it holds none of machine.json, smbios.bin and cpuid.txt"},
        {"", "cpuid.txt: no CPUID register line in a form this program reads"},
        {"CPU #0\nCPU #1\nCPUID 00000000: 0000000D-756E6547\n", "cpuid.txt: no CPUID register line in a form this program reads"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // An empty text still creates an empty file; only a null pointer leaves the folder bare.
        if (c.cpuid_txt) Put("cpuid.txt", c.cpuid_txt);
        try {
            ReadSnapshot(dir_.string());
            ADD_FAILURE() << c.message_end;
        } catch (const SnapshotError& e) {
            const std::string what = e.what();
            // The message must start with the directory, which holds for both kinds of error,
            // because the path of cpuid.txt begins with it too.
            EXPECT_EQ(what.rfind(dir_.string(), 0), 0u) << what;
            EXPECT_TRUE(what.ends_with(c.message_end)) << what;
        }
    }
}

TEST_F(SnapshotDir, ErrorsNameTheFile) {
    // The inner catch looks at the message and throws again, so that EXPECT_THROW can still see
    // the exception. If ReadSnapshot does not throw, the outer check fails, and no separate
    // ADD_FAILURE is needed.
    EXPECT_THROW(
        {
            try {
                ReadSnapshot((dir_ / "absent").string());
            } catch (const SnapshotError& e) {
                EXPECT_NE(std::string(e.what()).find("not a snapshot directory"), std::string::npos);
                throw;
            }
        },
        SnapshotError);
    Put("machine.json", R"({"memory": {"extended": "yes"}})");
    try {
        ReadSnapshot(dir_.string());
        ADD_FAILURE();
    } catch (const SnapshotError& e) {
        // The full path of the file, then the field, then the reason: ReadSnapshot has to pass the
        // joined path to the JSON reader, not just the bare file name.
        EXPECT_EQ(std::string(e.what()),
                  (dir_ / "machine.json").string() + ": memory.extended: expected true or false, found string");
    }
    // The bad machine.json has to go first, or its error would satisfy the last check. A directory
    // then takes the place of cpuid.txt: the name exists but cannot be read as a file, and this
    // must be an error and not be taken for an absent part.
    std::filesystem::remove(dir_ / "machine.json");
    std::filesystem::create_directories(dir_ / "cpuid.txt");
    EXPECT_THROW(ReadSnapshot(dir_.string()), SnapshotError);
}

}  // namespace
}  // namespace bw::snapshot
