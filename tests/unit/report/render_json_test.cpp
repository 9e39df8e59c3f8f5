/*
 * Fills report facts by hand, renders them with RenderJson, parses the output back and compares it
 * with JSON literals, so member order and spacing don't count. FullMachine supplies a shared set
 * of facts, and a case changes the few fields it is about before it calls Parsed. Each call builds
 * a fresh set, so a change in one case can't reach another. What the facts leave unset, empty or
 * at a zero that means "not stated" must be missing from the document, not null or blank.
 */
#include "report/render_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace bw::report {
namespace {

using platform::AnsiCodePage;

// Without a snapshot path the source is "live" and there is no "snapshot" member. FullMachine's
// texts are plain ASCII, which reads the same in every code page, so the one named here matters
// only to a case that brings its own bytes.
const JsonOrigin kLive{.program_version = "9.8.7", .snapshot = std::nullopt,
                       .texts = AnsiCodePage::Windows1252, .snapshot_path = AnsiCodePage::Utf8};

// A single-byte text, which the renderer converts to UTF-8 from the code page in
// JsonOrigin::texts.
platform::MachineText Text(std::string bytes) { return {std::move(bytes), platform::TextEncoding::CodePage}; }
// A text that is UTF-8 already and must pass through whatever JsonOrigin::texts says.
platform::MachineText Utf8(std::string bytes) { return {std::move(bytes), platform::TextEncoding::Utf8}; }

// Stated, empty and unset values are mixed here, so one set of facts shows both what is written
// and what is left out. Several cases compare whole objects with these values, so a field added or
// changed here usually needs its literal changed too.
ReportFacts FullMachine() {
    ReportFacts f;
    f.computer_name = Text("PC");
    f.form = ReportForm::Full;
    ComputerFacts c;
    c.line.chassis_code = 3;
    c.line.chassis_type = "Desktop";
    c.line.product = "Model 7";  // the line drops "Tower", which the enclosure version says
    c.line.enclosure_version = "Tower";
    c.system = SystemTextsFacts{.maker = "Acme", .product = "Model 7 Tower", .version = std::nullopt};
    c.line.version = std::vector<std::optional<std::string>>(2);  // only the blanks of dropped words left
    c.line.serial = std::nullopt;
    // The limit is 64 << 20 kB, and times 1024 that is 64 << 30 bytes. The board maker ends in a
    // blank that must be trimmed, and the empty board version must vanish.
    c.platform = PlatformFacts{
        .socket = SocketFacts{.designation = "CPU 1", .upgrade_code = 0x3F, .upgrade = "Socket LGA1700", .max_speed_mhz = 4700},
        .board = BoardFacts{.manufacturer = "Acme ", .product = "B1", .product_names_maker = false,
                            .version = "", .serial = "BS1"},
        .memory_slots = std::nullopt,
        .capacity = MemoryCapacityFacts{.max_capacity_kb = 64u << 20, .error_correction_code = 3,
                                        .error_correction = "None"}};
    f.computer = c;
    // The core counts are for one package: 2 packages of 20 threads make the 40 logical processors
    // in the totals below. Only the second cache level is set, and 1024 kB must come out as
    // 1048576 bytes.
    f.processor = ProcessorFacts{.packages = 2, .name = "Acme CPU", .current_speed_mhz = 2200,
                                 .cores = CoreFacts{10, 10, 20}, .l1_cache_kb = std::nullopt,
                                 .l2_cache_kb = 1024, .l3_cache_kb = std::nullopt, .serial = std::nullopt};
    MemoryFacts m;
    // The first module has a type code, 0x1A or 26, and a serial. The second has code 0 and no
    // detail, so its object shrinks to locator, size and maker.
    m.modules = std::vector<MemoryModuleFacts>{
        {.locator = "A1", .size_mb = 16384, .memory_type_code = 0x1A,
         .detail = MemoryModuleDetail{.speed_mhz = std::nullopt, .data_width_bits = 64, .serial = "S"},
         .manufacturer = std::nullopt, .part_number = "P-1"},
        {.locator = "A2", .size_mb = 128, .memory_type_code = 0, .detail = std::nullopt, .manufacturer = "Old",
         .part_number = std::nullopt},
    };
    f.memory = m;
    f.video = VideoFacts{.adapter = Text("Basic"), .memory_bytes = std::nullopt, .max_width = 0, .max_height = 0};
    f.slots = {{.designation = "J1", .type_code = 0xA5, .bus_width_code = 8, .usage_code = 3,
                .type = "PCI Express x1", .bus_width = "1x or x1", .usage = "Available"}};
    // The first two sizes are one byte apart, on either side of the point where the text report
    // goes from MB to GB. The document must show both to the last byte.
    f.disks = {
        {.size_bytes = 9'999'999'999, .buffer_bytes = 524288, .device = "/dev/sda", .vendor = std::nullopt,
         .product = Text("SMALL"), .revision = std::nullopt, .firmware = std::nullopt, .serial = std::nullopt},
        {.size_bytes = 10'000'000'000, .buffer_bytes = 16 << 20, .device = {}, .vendor = Text("ATA"), .product = Text("BIG"),
         .revision = Text("R1"), .firmware = Text("1.0"), .serial = Text("X")},
        {.size_bytes = -1, .buffer_bytes = 512, .device = {}, .vendor = std::nullopt, .product = Text(""),
         .revision = std::nullopt, .firmware = std::nullopt, .serial = Text("Y")},  // names nothing, its size no size
    };
    f.battery = BatteryFacts{.chemistry_code = 6, .chemistry = "Lithium-ion", .manufacture_date = std::nullopt};
    f.bios.bios_key = BiosFacts::BiosKey{.vendor = Text("Acme BIOS"), .version = Text("1.07"), .release_date = std::nullopt};
    // The two blanks before the version belong to the report's line. ExpectNoBlankTexts would fail
    // on this text, so the document has to build its name and version from the parts below.
    f.os.windows_description = "Windows 10 Pro 64-bit  10.0.19045";
    f.os.windows_parts = osinfo::WindowsVersionParts{.name = "Windows 10 Pro 64-bit", .version = "10.0.19045.3803",
                                                     .service_pack = ""};
    // The version here, 6.2 build 9200, differs from the 10.0.19045.3803 in the parts. That shows
    // which source the document uses: the parts win wherever they hold a build.
    f.os.windows_record = platform::VersionRecord{.platform_id = 2, .extended = true, .major = 6, .minor = 2,
                                                  .build = 9200, .service_pack = "", .suite_mask = 0, .product_type = 1};
    f.os.windows_architecture = 9;
    f.os.install_date = CivilDate{2011, 3, 13};
    // The modules add up to 16512 MB, or 17314086912 bytes, which is not this figure. A
    // total_bytes of 25273384960 therefore proves that the total is taken from here and not summed
    // from the modules.
    f.totals = MachineTotals{.logical_processors = 40, .memory_bytes = 25'273'384'960, .hypervisor = std::nullopt};
    return f;
}

// The parser throws on malformed JSON and on invalid UTF-8, so every case that goes through here
// also checks that the document is well formed.
nlohmann::json Parsed(const ReportFacts& facts, const JsonOrigin& origin = kLive) {
    return nlohmann::json::parse(RenderJson(facts, origin));
}

// Every text of the document: none empty, none with a blank at an end or two together.
void ExpectNoBlankTexts(const nlohmann::json& node, const std::string& where = "") {
    if (node.is_string()) {
        const auto& t = node.get_ref<const std::string&>();
        // Checks the two ends and doubled blanks; a single blank inside a text is fine. The empty
        // test must come first, because front() and back() need at least one character.
        EXPECT_FALSE(t.empty() || t.front() == ' ' || t.back() == ' ' || t.find("  ") != std::string::npos)
            << where << ": \"" << t << '"';
    }
    // For an array, items() gives the index as the key, so a failure names a path such as
    // /disks/1/model. Numbers, booleans and nulls are passed over.
    if (node.is_structured())
        for (const auto& [key, value] : node.items()) ExpectNoBlankTexts(value, where + "/" + key);
}

TEST(RenderJson, EveryQuantityExactInOneUnitWhateverItsSize) {
    const nlohmann::json j = Parsed(FullMachine());
    // This number belongs to the document itself and is not the program_version of kLive, which is
    // "9.8.7".
    EXPECT_EQ(j["version"], 2);
    // Disk sizes on both sides of where the report switches units, buffers likewise.
    EXPECT_EQ(j["disks"][0], nlohmann::json::parse(R"j({"device": "/dev/sda", "size_bytes": 9999999999,
                                                      "buffer_bytes": 524288, "model": "SMALL"})j")) << j.dump(2);
    EXPECT_EQ(j["disks"][1]["size_bytes"], 10'000'000'000);
    EXPECT_EQ(j["disks"][1]["buffer_bytes"], 16 << 20);
    // A 512-byte buffer is 512, and a negative size is left out.
    EXPECT_EQ(j["disks"][2], nlohmann::json::parse(R"j({"buffer_bytes": 512, "serial": "Y"})j"));
    EXPECT_EQ(j["memory"]["total_bytes"], 25'273'384'960);
    // The facts hold kilobytes: (64 << 20) * 1024 = 64 << 30.
    EXPECT_EQ(j["memory"]["max_capacity_bytes"], 64ULL << 30);
    EXPECT_EQ(j["memory"]["modules"][0]["size_bytes"], 16384ULL << 20);
    // 128 MB is 128 * 1048576 = 134217728 bytes. Comparing the whole object also proves that no
    // type code, speed, width, serial or part number slips in.
    EXPECT_EQ(j["memory"]["modules"][1], nlohmann::json::parse(R"j({"locator": "A2", "size_bytes": 134217728, "maker": "Old"})j"));
    EXPECT_EQ(j["processors"], nlohmann::json::parse(R"j({"logical_processors": 40, "packages": 2, "name": "Acme CPU",
        "speed_mhz": 2200, "cores_per_package": 10, "cores_enabled_per_package": 10, "threads_per_package": 20,
        "caches": {"l2_bytes": 1048576}})j"));
    // Searches the raw text, so a key in another unit is found at whatever depth it stands, even
    // as part of a longer key.
    for (const char* key : {"size_mb", "size_gb", "buffer_kb", "buffer_mb", "max_capacity_gb", "total_mb", "l2_kb"})
        EXPECT_EQ(RenderJson(FullMachine(), kLive).find(key), std::string::npos) << key;
    // The system's texts whole, not as the report's line shortens them.
    EXPECT_EQ(j["computer"], nlohmann::json::parse(R"j({"name": "PC", "chassis": "Desktop", "chassis_code": 3,
        "maker": "Acme", "enclosure_version": "Tower", "model": "Model 7 Tower"})j"));
    // An empty board version, no serial, no video memory: absent, not "" or 0.
    EXPECT_FALSE(j["board"].contains("version"));
    EXPECT_FALSE(j["video"].contains("memory_bytes"));
    EXPECT_FALSE(j.contains("snapshot") || j.contains("virtualization"));
    // FullMachine leaves the video memory unset, while here it is set to 0. Both must give no
    // member, so a reader never takes 0 for a measured size.
    ReportFacts no_video_memory = FullMachine();
    no_video_memory.video->memory_bytes = 0;  // an adapter that states none
    EXPECT_FALSE(Parsed(no_video_memory)["video"].contains("memory_bytes"));
    EXPECT_EQ(j["board"]["maker"], "Acme") << "trimmed";
    ExpectNoBlankTexts(j);
}

TEST(RenderJson, SmbiosCodesBesideTheirTexts) {
    const nlohmann::json j = Parsed(FullMachine());
    EXPECT_EQ(j["computer"]["chassis_code"], 3);
    // The socket has no object of its own: its designation, upgrade and top speed stand among the
    // board's members. Codes are written as plain decimal numbers, so 0x3F becomes 63.
    EXPECT_EQ(j["board"], nlohmann::json::parse(R"j({"maker": "Acme", "product": "B1", "serial": "BS1", "socket": "CPU 1",
        "socket_upgrade": "Socket LGA1700", "socket_upgrade_code": 63, "max_cpu_speed_mhz": 4700})j"));
    EXPECT_EQ(j["memory"]["error_correction_code"], 3);
    EXPECT_EQ(j["memory"]["modules"][0]["type_code"], 26);
    EXPECT_FALSE(j["memory"]["modules"][1].contains("type_code")) << "0 is no code";
    // The code 0xA5 is 165 in decimal. Each code stands next to the text for it, so neither
    // replaces the other.
    EXPECT_EQ(j["slots"], nlohmann::json::parse(R"j([{"designation": "J1", "type": "PCI Express x1", "type_code": 165,
        "bus_width": "1x or x1", "bus_width_code": 8, "usage": "Available", "usage_code": 3}])j"));
    EXPECT_EQ(j["battery"], nlohmann::json::parse(R"j({"chemistry": "Lithium-ion", "chemistry_code": 6})j"));
}

TEST(RenderJson, TheOperatingSystemInItsParts) {
    ReportFacts windows = FullMachine();
    // The build is the third part of 10.0.19045.3803, not the 9200 of the version record. The name
    // loses its "64-bit", because architecture code 9 already gives x64.
    EXPECT_EQ(Parsed(windows)["os"], nlohmann::json::parse(R"j({"family": "Windows NT", "name": "Windows 10 Pro",
        "version": "10.0.19045.3803", "build": 19045, "architecture": "x64", "install_date": "2011-03-13", "wine": false})j"));

    // A version without a build number takes the query's; a service pack stands apart.
    windows.os.windows_parts = osinfo::WindowsVersionParts{.name = "Windows XP Professional", .version = "5.1",
                                                           .service_pack = "Service Pack 3 "};
    // "5.1" has no third part, so the build can only come from this record.
    windows.os.windows_record->build = 2600;
    windows.os.windows_architecture = 0;
    const nlohmann::json xp = Parsed(windows)["os"];
    EXPECT_EQ(xp["build"], 2600);
    EXPECT_EQ(xp["service_pack"], "Service Pack 3");
    EXPECT_EQ(xp["architecture"], "x86");
    // The width goes whichever it is: the architecture says it.
    windows.os.windows_parts->name = "Windows 7 Ultimate 32-bit";
    EXPECT_EQ(Parsed(windows)["os"]["name"], "Windows 7 Ultimate");

    ReportFacts linux_host;
    linux_host.form = ReportForm::Full;
    // The architecture is the machine string as it stands, x86_64, and not the x64 that Windows
    // gets. The id and version_id go into a "distribution" object of their own.
    linux_host.os.linux_system = LinuxSystemFacts{.pretty_name = Utf8("Debian GNU/Linux 12 (bookworm)"), .bits = 64,
                                                  .kernel = Utf8("6.1.0-18-amd64"), .id = Utf8("debian"),
                                                  .version_id = Utf8("12"), .machine = Utf8("x86_64")};
    EXPECT_EQ(Parsed(linux_host)["os"], nlohmann::json::parse(R"j({"family": "Linux",
        "name": "Debian GNU/Linux 12 (bookworm)", "distribution": {"id": "debian", "version_id": "12"},
        "architecture": "x86_64", "kernel": "6.1.0-18-amd64", "wine": false})j"));
    // A rolling distribution states an id and no version.
    linux_host.os.linux_system->version_id = Utf8("");
    EXPECT_EQ(Parsed(linux_host)["os"]["distribution"], nlohmann::json::parse(R"j({"id": "debian"})j"));
    // A release file that names no distribution leaves it out.
    linux_host.os.linux_system->id = Utf8(" ");
    linux_host.os.linux_system->version_id = Utf8("");
    EXPECT_FALSE(Parsed(linux_host)["os"].contains("distribution"));
}

TEST(RenderJson, TotalsAndTheHypervisorWhateverTheForm) {
    ReportFacts f;
    f.form = ReportForm::Win9x;
    // In this form the processor facts come from processor_9x, yet they land under the same
    // "processors" key, with the hyper-threading flag, family, model and stepping added.
    f.processor_9x = Processor9xFacts{.logical_processors = 2, .hyper_threading = true, .packages = 1, .name = "P",
                                      .speed_mhz = 2400, .family = 15, .model = 2, .stepping = 7};
    // Platform id 1 gives the family "Windows 9x", where the 2 in FullMachine gave "Windows NT".
    f.os.windows_record = platform::VersionRecord{.platform_id = 1, .extended = false, .major = 4, .minor = 10,
                                                  .build = 2222, .service_pack = "", .suite_mask = 0, .product_type = 0};
    // There are no memory facts in this case, so total_bytes, taken from here, is the only member
    // of "memory".
    f.totals = MachineTotals{.logical_processors = 2, .memory_bytes = 134'217'728,
                             .hypervisor = cpu::Hypervisor{.vendor_id = "KVMKVMKVM", .name = "KVM"}};
    const nlohmann::json j = Parsed(f);
    EXPECT_EQ(j["processors"], nlohmann::json::parse(R"j({"logical_processors": 2, "packages": 1, "name": "P", "hyper_threading": true,
        "speed_mhz": 2400, "family": 15, "model": 2, "stepping": 7})j"));
    EXPECT_EQ(j["memory"], nlohmann::json::parse(R"j({"total_bytes": 134217728})j"));
    EXPECT_EQ(j["os"]["family"], "Windows 9x");
    EXPECT_EQ(j["virtualization"], nlohmann::json::parse(R"j({"hypervisor": "KVM", "vendor_id": "KVMKVMKVM"})j"));

    // A hypervisor without a known name is still reported: only the "hypervisor" member goes, and
    // the vendor id keeps the object alive.
    f.totals.hypervisor = cpu::Hypervisor{.vendor_id = "NewVisor", .name = ""};
    EXPECT_EQ(Parsed(f)["virtualization"], nlohmann::json::parse(R"j({"vendor_id": "NewVisor"})j"));
}

TEST(RenderJson, TextsFromTheirCodePageAndThePathFromTheCommandLines) {
    ReportFacts f;
    f.computer_name = Text("\xCA\xCE\xCC\xCF");  // КОМП in Windows-1251
    // The machine's texts and the snapshot path have separate code pages. Read as Windows-1251,
    // each byte of this path would turn into a character of its own, so the path must not go
    // through the page meant for the texts.
    const JsonOrigin from_snapshot{.program_version = "1", .snapshot = "/srv/\xD0\xBF\xD0\xBA",  // UTF-8 "пк"
                                   .texts = AnsiCodePage::Windows1251, .snapshot_path = AnsiCodePage::Utf8};
    const nlohmann::json j = Parsed(f, from_snapshot);
    EXPECT_EQ(j["source"], "snapshot");
    EXPECT_EQ(j["snapshot"], "/srv/\xD0\xBF\xD0\xBA");
    EXPECT_EQ(j["computer"]["name"], "\xD0\x9A\xD0\x9E\xD0\x9C\xD0\x9F");

    // A UTF-8 text stays as the system gave it, whatever the code page of the single-byte ones.
    f.computer_name = Utf8("\xD0\xBF\xD0\xBA");
    f.os.linux_system = LinuxSystemFacts{.pretty_name = Utf8("\xD0\x90\xD0\xBB\xD1\x8C\xD1\x82 12"), .bits = 64,
                                         .kernel = Utf8("6.1.0"), .id = Utf8("astra"), .version_id = Utf8(""),
                                         .machine = Utf8("x86_64")};
    for (const AnsiCodePage texts : {AnsiCodePage::Windows1251, AnsiCodePage::Windows1252}) {
        const nlohmann::json live = Parsed(f, {.program_version = "1", .snapshot = std::nullopt,
                                               .texts = texts, .snapshot_path = AnsiCodePage::Utf8});
        EXPECT_EQ(live["source"], "live");
        EXPECT_EQ(live["computer"]["name"], "\xD0\xBF\xD0\xBA");
        EXPECT_EQ(live["os"]["name"], "\xD0\x90\xD0\xBB\xD1\x8C\xD1\x82 12");
    }
}

// Only 0x419 leads to Windows-1251 here. Widening the rule to other Cyrillic locales would break
// the last line.
TEST(LocaleCodePage, RussianLocaleOnly) {
    EXPECT_EQ(LocaleCodePage(0x419), AnsiCodePage::Windows1251);
    EXPECT_EQ(LocaleCodePage(0x409), AnsiCodePage::Windows1252);
    EXPECT_EQ(LocaleCodePage(0x422), AnsiCodePage::Windows1252);  // Ukrainian: the report's rule, not the code page's
}

// Each level the machine states, and only those, in bytes; no level stated, no caches object.
TEST(RenderJson, CachesHoldTheLevelsStated) {
    struct Case {
        std::optional<std::int64_t> l1, l2, l3;  // kB, as the facts hold them
        const char* caches;                       // the object, or nullptr for none
    };
    // Each kB figure is multiplied by 1024: 8192 becomes 8388608, and 64 becomes 65536. The gaps
    // differ from row to row, so a level written under another's key would show.
    const Case cases[] = {
        {.l1 = std::nullopt, .l2 = std::nullopt, .l3 = 8192, .caches = R"({"l3_bytes": 8388608})"},
        {.l1 = 64, .l2 = std::nullopt, .l3 = std::nullopt, .caches = R"({"l1_bytes": 65536})"},
        {.l1 = 64, .l2 = std::nullopt, .l3 = 8192, .caches = R"({"l1_bytes": 65536, "l3_bytes": 8388608})"},
        {.l1 = 32, .l2 = 256, .l3 = 4096, .caches = R"({"l1_bytes": 32768, "l2_bytes": 262144, "l3_bytes": 4194304})"},
        {.l1 = std::nullopt, .l2 = std::nullopt, .l3 = std::nullopt, .caches = nullptr},
    };
    for (const Case& c : cases) {
        ReportFacts f = FullMachine();
        // All three levels are overwritten, unset ones too; otherwise the 1024 kB second level of
        // FullMachine would leak into the rows that state none.
        f.processor->l1_cache_kb = c.l1;
        f.processor->l2_cache_kb = c.l2;
        f.processor->l3_cache_kb = c.l3;
        const nlohmann::json p = Parsed(f)["processors"];
        // On a const json, operator[] needs the key to exist, so a missing object has to be tested
        // with contains.
        if (c.caches == nullptr) EXPECT_FALSE(p.contains("caches")) << p.dump();
        else EXPECT_EQ(p["caches"], nlohmann::json::parse(c.caches)) << p.dump();
    }
}

// A limit below a gigabyte is as exact as one above it.
TEST(RenderJson, MemoryLimitBelowAGigabyteExact) {
    ReportFacts f = FullMachine();
    // 512 << 10 kB is 536870912 bytes, half a gigabyte. Rounded down to whole gigabytes on the
    // way, it would become 0.
    f.computer->platform->capacity->max_capacity_kb = 512u << 10;
    f.computer->platform->memory_slots = MemorySlotsFacts{.slots = 4, .max_module_mb = 256};
    const nlohmann::json m = Parsed(f)["memory"];
    EXPECT_EQ(m["max_capacity_bytes"], 512ULL << 20) << m.dump();
    EXPECT_EQ(m["max_module_bytes"], 256ULL << 20);
    // This is the number of memory slots, a plain count inside "memory", and has nothing to do
    // with the top-level "slots" array.
    EXPECT_EQ(m["slots"], 4);
}

}  // namespace
}  // namespace bw::report
