#include "report/render_json.h"

#include <gtest/gtest.h>

#include <string>

namespace bw::report {
namespace {

using platform::AnsiCodePage;

const JsonOrigin kLive{.program_version = "9.8.7", .snapshot = std::nullopt,
                       .texts = AnsiCodePage::Windows1252, .snapshot_path = AnsiCodePage::Utf8};

bool Has(const std::string& json, const std::string& piece) { return json.find(piece) != std::string::npos; }

platform::MachineText Text(std::string bytes) { return {std::move(bytes), platform::TextEncoding::CodePage}; }

ReportFacts FullMachine() {
    ReportFacts f;
    f.computer_name = Text("PC");
    f.form = ReportForm::Full;
    ComputerFacts c;
    c.line.chassis_type = "Desktop";
    c.line.product = "Model 7";
    c.line.version = std::vector<std::optional<std::string>>(2);  // only the blanks of dropped words left
    c.line.serial = std::nullopt;
    c.platform = PlatformFacts{
        .socket = SocketFacts{.designation = "LGA1700", .upgrade = std::nullopt, .max_speed_mhz = 4700},
        .board = BoardFacts{.manufacturer = "Acme ", .product = "B1", .product_names_maker = false,
                            .version = "", .serial = "BS1"},
        .memory_slots = std::nullopt,
        .capacity = MemoryCapacityFacts{.max_capacity_kb = 64u << 20, .error_correction_code = 3,
                                        .error_correction = "None"}};
    f.computer = c;
    f.processor = ProcessorFacts{.packages = 2, .name = "Acme CPU", .current_speed_mhz = 2200,
                                 .cores = CoreFacts{10, 10, 20}, .l1_cache_kb = std::nullopt,
                                 .l2_cache_kb = 1024, .l3_cache_kb = std::nullopt, .serial = std::nullopt};
    MemoryFacts m;
    m.modules = std::vector<MemoryModuleFacts>{
        {.locator = "A1", .size_mb = 16384,
         .detail = MemoryModuleDetail{.speed_mhz = std::nullopt, .data_width_bits = 64, .serial = "S"},
         .manufacturer = std::nullopt, .part_number = "P-1"},
        {.locator = "A2", .size_mb = 128, .detail = std::nullopt, .manufacturer = "Old", .part_number = std::nullopt},
    };
    f.memory = m;
    f.video = VideoFacts{.adapter = Text("Basic"), .memory_bytes = std::nullopt, .max_width = 0, .max_height = 0};
    f.disks = {
        {.size_bytes = 9'999'999'999, .buffer_bytes = 524288, .device = {}, .vendor = std::nullopt, .product = Text("SMALL"),
         .revision = std::nullopt, .firmware = std::nullopt, .serial = std::nullopt},
        {.size_bytes = 10'000'000'000, .buffer_bytes = 16 << 20, .device = {}, .vendor = Text("ATA"), .product = Text("BIG"),
         .revision = std::nullopt, .firmware = Text("1.0"), .serial = Text("X")},
        {.size_bytes = 0, .buffer_bytes = 0, .device = {}, .vendor = std::nullopt, .product = Text(""),
         .revision = std::nullopt, .firmware = std::nullopt, .serial = Text("Y")},  // a drive that names nothing
    };
    f.bios.bios_key = BiosFacts::BiosKey{.vendor = Text("Acme BIOS"), .version = Text("1.07"), .release_date = std::nullopt};
    f.os.windows_description = "Windows 10 Pro 64-bit  10.0.19045";
    f.os.install_date = CivilDate{2011, 3, 13};
    return f;
}

TEST(RenderJson, NumbersInTheReportsUnitsAndAbsentPiecesLeftOut) {
    const std::string json = RenderJson(FullMachine(), kLive);
    // The disk and buffer units switch where the report's do.
    EXPECT_TRUE(Has(json, "\"size_mb\": 9999,")) << json;
    EXPECT_TRUE(Has(json, "\"buffer_kb\": 512,"));
    EXPECT_TRUE(Has(json, "\"size_gb\": 10,"));
    EXPECT_TRUE(Has(json, "\"buffer_mb\": 16,"));
    EXPECT_TRUE(Has(json, "\"max_capacity_gb\": 64,"));
    EXPECT_TRUE(Has(json, "\"install_date\": \"2011-03-13\""));
    EXPECT_TRUE(Has(json, "\"caches\": {\n      \"l2_kb\": 1024\n    }"));
    // A blank version, an empty board version, no serial, no video memory: absent, not "" or 0.
    EXPECT_FALSE(Has(json, "model_version"));
    EXPECT_FALSE(Has(json, "\"version\": \"\""));
    EXPECT_FALSE(Has(json, "memory_mb"));
    EXPECT_FALSE(Has(json, "l1_kb"));
    EXPECT_FALSE(Has(json, "slots"));
    EXPECT_FALSE(Has(json, "battery"));
    EXPECT_FALSE(Has(json, "snapshot"));
    EXPECT_TRUE(Has(json, "\"maker\": \"Acme\",")) << "trimmed";
    // A small module has neither speed, width nor serial; a large one without a speed has no speed.
    EXPECT_TRUE(Has(json, "{\n        \"locator\": \"A2\",\n        \"size_mb\": 128,\n        \"maker\": \"Old\"\n      }"));
    EXPECT_TRUE(Has(json, "\"size_mb\": 16384,\n        \"data_width_bits\": 64,"));
    EXPECT_TRUE(Has(json, "{\n      \"size_mb\": 0,\n      \"serial\": \"Y\"\n    }"));
    EXPECT_FALSE(Has(json, "\"\""));  // no empty text anywhere
    EXPECT_TRUE(Has(json, "\"max_width_px\": 0,\n    \"max_height_px\": 0"));
    EXPECT_TRUE(Has(json, "\"wine\": false\n  }\n}\n"));
}

// The model version holds the kept words one blank apart, whichever words were dropped around them.
TEST(RenderJson, ModelVersionJoinsTheKeptWordsOnly) {
    ReportFacts f = FullMachine();
    f.computer->line.version = std::vector<std::optional<std::string>>{std::nullopt, "Rev", std::nullopt, "2", std::nullopt};
    const std::string json = RenderJson(f, kLive);
    EXPECT_TRUE(Has(json, "\"model_version\": \"Rev 2\"\n")) << json;
}

TEST(RenderJson, MemoryLimitBelowAGigabyteInMegabytes) {
    ReportFacts f = FullMachine();
    f.computer->platform->capacity->max_capacity_kb = 512u << 10;
    f.computer->platform->memory_slots = MemorySlotsFacts{.slots = 4, .max_module_mb = 256};
    const std::string json = RenderJson(f, kLive);
    EXPECT_TRUE(Has(json, "\"slots\": 4,\n    \"max_module_mb\": 256,\n    \"max_capacity_mb\": 512,")) << json;
    EXPECT_FALSE(Has(json, "max_capacity_gb"));
}

TEST(RenderJson, BoardAndLimitsOnlyWithAProcessorStructure) {
    ReportFacts f = FullMachine();
    f.computer->platform.reset();
    const std::string json = RenderJson(f, kLive);
    EXPECT_FALSE(Has(json, "\"board\"")) << json;
    EXPECT_FALSE(Has(json, "max_capacity"));
}

TEST(RenderJson, TextsFromTheirEncodingAndThePathFromTheCommandLines) {
    ReportFacts f;
    f.computer_name = Text("\xCA\xCE\xCC\xCF");  // КОМП in Windows-1251
    f.os.windows_description = "unknown";
    const JsonOrigin from_snapshot{.program_version = "1", .snapshot = "/srv/\xD0\xBF\xD0\xBA",  // UTF-8 "пк"
                                   .texts = AnsiCodePage::Windows1251, .snapshot_path = AnsiCodePage::Utf8};
    const std::string json = RenderJson(f, from_snapshot);
    EXPECT_TRUE(Has(json, "\"source\": \"snapshot\",\n  \"snapshot\": \"/srv/\xD0\xBF\xD0\xBA\",")) << json;
    EXPECT_TRUE(Has(json, "\"name\": \"\xD0\x9A\xD0\x9E\xD0\x9C\xD0\x9F\""));

    // A UTF-8 text stays as the system gave it, whatever the code page of the single-byte ones.
    const platform::MachineText utf8_name{"\xD0\xBF\xD0\xBA", platform::TextEncoding::Utf8};
    f.computer_name = utf8_name;
    f.os.linux_system = LinuxSystemFacts{
        .pretty_name = {"\xD0\x90\xD0\xBB\xD1\x8C\xD1\x82 12", platform::TextEncoding::Utf8}, .bits = 64,
        .kernel = {"6.1.0", platform::TextEncoding::Utf8}, .id = {}, .version_id = {}};
    for (const AnsiCodePage texts : {AnsiCodePage::Windows1251, AnsiCodePage::Windows1252}) {
        const std::string live = RenderJson(f, {.program_version = "1", .snapshot = std::nullopt,
                                                .texts = texts, .snapshot_path = AnsiCodePage::Utf8});
        EXPECT_TRUE(Has(live, "\"source\": \"live\",\n  \"computer\": {\n    \"name\": \"\xD0\xBF\xD0\xBA\"")) << live;
        EXPECT_TRUE(Has(live, "\"name\": \"\xD0\x90\xD0\xBB\xD1\x8C\xD1\x82 12 64-bit\",\n    \"version\": \"6.1.0\","));
    }
}

TEST(RenderJson, Windows9xProcessorCountedOnlyWhereTheListingCountsIt) {
    struct Case {
        std::uint32_t logical;
        bool ht;
        std::uint32_t packages;  // as the gather counts them
        bool counted;
    };
    for (const Case c : {Case{1, false, 1, false}, Case{2, true, 1, false}, Case{2, false, 2, true}, Case{4, true, 2, true}}) {
        ReportFacts f;
        f.computer_name = Text("P4");
        f.form = ReportForm::Win9x;
        f.processor_9x = Processor9xFacts{.logical_processors = c.logical, .hyper_threading = c.ht, .packages = c.packages,
                                          .name = "P", .speed_mhz = 2400, .family = 15, .model = 2, .stepping = 7};
        const std::string json = RenderJson(f, kLive);
        EXPECT_EQ(Has(json, "\"logical_processors\": " + std::to_string(c.logical)), c.counted) << json;
        EXPECT_TRUE(Has(json, std::string("\"hyper_threading\": ") + (c.ht ? "true" : "false")));
        EXPECT_TRUE(Has(json, "\"speed_mhz\": 2400,\n    \"family\": 15,\n    \"model\": 2,\n    \"stepping\": 7"));
    }
}

TEST(LocaleCodePage, RussianLocaleOnly) {
    EXPECT_EQ(LocaleCodePage(0x419), AnsiCodePage::Windows1251);
    EXPECT_EQ(LocaleCodePage(0x409), AnsiCodePage::Windows1252);
    EXPECT_EQ(LocaleCodePage(0x422), AnsiCodePage::Windows1252);  // Ukrainian: the report's rule, not the code page's
}

}  // namespace
}  // namespace bw::report
