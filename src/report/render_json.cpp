#include "report/render_json.h"

#include "report/json_writer.h"
#include "report/render.h"
#include "report/text.h"

namespace bw::report {
namespace {

constexpr std::uint32_t kRussianLcid = 0x419;
// Decimal units, as the disk line counts them.
constexpr std::int64_t kMegabyte = 1'000'000, kGigabyte = 1'000'000'000, kGigabyteLine = 10'000'000'000;

// A text the report shows, when there is one to show: trimmed, an empty text left out.
void TextIf(JsonWriter& w, std::string_view key, std::string_view text) {
    const std::string t = Trim(text);
    if (!t.empty()) w.Text(key, t);
}

void TextIf(JsonWriter& w, std::string_view key, const std::string& text) { TextIf(w, key, std::string_view(text)); }

void TextIf(JsonWriter& w, std::string_view key, const std::optional<std::string>& text) {
    if (text) TextIf(w, key, std::string_view(*text));
}

void TextIf(JsonWriter& w, std::string_view key, const platform::MachineText& text) {
    const std::string t = Trim(text.bytes);
    if (!t.empty()) w.Text(key, platform::MachineText{t, text.encoding});
}

void TextIf(JsonWriter& w, std::string_view key, const std::optional<platform::MachineText>& text) {
    if (text) TextIf(w, key, *text);
}

// The words that are kept, a blank between each two.
std::string KeptWords(const std::vector<std::optional<std::string>>& words) {
    std::string out;
    for (const auto& word : words)
        if (word) out += (out.empty() ? "" : " ") + *word;
    return out;
}

void WriteComputer(JsonWriter& w, const ReportFacts& facts) {
    w.OpenObject("computer");
    TextIf(w, "name", facts.computer_name);
    if (facts.computer) {
        const ComputerLineFacts& line = facts.computer->line;
        TextIf(w, "chassis", line.chassis_type);
        TextIf(w, "maker", line.manufacturer);
        TextIf(w, "enclosure_version", line.enclosure_version);
        TextIf(w, "model", line.product);
        TextIf(w, "model_version", line.version ? std::optional(KeptWords(*line.version)) : std::nullopt);
        TextIf(w, "serial", line.serial);
    }
    w.Close();
}

void WriteBoard(JsonWriter& w, const PlatformFacts& p) {
    w.OpenObject("board");
    if (p.board) {
        const BoardFacts& b = *p.board;
        TextIf(w, "maker", b.manufacturer);
        TextIf(w, "product", BoardProduct(b));
        TextIf(w, "version", b.version);
        TextIf(w, "serial", b.serial);
    }
    TextIf(w, "socket", SocketName(p.socket));
    w.Number("max_cpu_speed_mhz", p.socket.max_speed_mhz);
    w.Close();
}

void WriteProcessor(JsonWriter& w, const ProcessorFacts& p) {
    w.OpenObject("processors");
    w.Number("count", p.packages);
    TextIf(w, "name", p.name);
    w.Number("speed_mhz", p.current_speed_mhz);
    if (p.cores) {
        w.Number("cores", p.cores->cores);
        w.Number("cores_enabled", p.cores->cores_enabled);
        w.Number("threads", p.cores->threads);
    }
    if (p.l1_cache_kb || p.l2_cache_kb || p.l3_cache_kb) {
        w.OpenObject("caches");
        if (p.l1_cache_kb) w.Number("l1_kb", *p.l1_cache_kb);
        if (p.l2_cache_kb) w.Number("l2_kb", *p.l2_cache_kb);
        if (p.l3_cache_kb) w.Number("l3_kb", *p.l3_cache_kb);
        w.Close();
    }
    TextIf(w, "serial", p.serial);
    w.Close();
}

void WriteProcessor9x(JsonWriter& w, const Processor9xFacts& p) {
    w.OpenObject("processors");
    // The listing counts the processors only where there is more than one package.
    if (p.packages > 1) w.Number("logical_processors", p.logical_processors);
    TextIf(w, "name", p.name);
    w.Boolean("hyper_threading", p.hyper_threading);
    w.Number("speed_mhz", p.speed_mhz);
    w.Number("family", p.family);
    w.Number("model", p.model);
    w.Number("stepping", p.stepping);
    w.Close();
}

void WriteMemory(JsonWriter& w, const ReportFacts& facts) {
    const MemoryFacts& m = *facts.memory;
    w.OpenObject("memory");
    if (facts.computer && facts.computer->platform) {
        if (const auto& slots = facts.computer->platform->memory_slots) {
            w.Number("slots", slots->slots);
            w.Number("max_module_mb", slots->max_module_mb);
        }
        if (const auto& cap = facts.computer->platform->capacity) {
            if ((cap->max_capacity_kb >> 20) == 0)
                w.Number("max_capacity_mb", cap->max_capacity_kb >> 10);
            else
                w.Number("max_capacity_gb", cap->max_capacity_kb >> 20);
            TextIf(w, "error_correction", cap->error_correction);
        }
    }
    if (m.modules) {
        w.OpenArray("modules");
        for (const MemoryModuleFacts& d : *m.modules) {
            w.OpenObject();
            TextIf(w, "locator", d.locator);
            w.Number("size_mb", d.size_mb);
            if (d.detail) {
                if (d.detail->speed_mhz) w.Number("speed_mhz", *d.detail->speed_mhz);
                w.Number("data_width_bits", d.detail->data_width_bits);
            }
            TextIf(w, "maker", d.manufacturer);
            TextIf(w, "part_number", d.part_number);
            if (d.detail) TextIf(w, "serial", d.detail->serial);
            w.Close();
        }
        w.Close();
    } else if (m.total_mb) {
        w.Number("total_mb", *m.total_mb);
    }
    w.Close();
}

void WriteVideo(JsonWriter& w, const VideoFacts& v) {
    w.OpenObject("video");
    TextIf(w, "adapter", v.adapter);
    if (const auto mb = VideoMemoryMb(v)) w.Number("memory_mb", static_cast<std::int64_t>(*mb));
    w.Number("max_width_px", v.max_width);
    w.Number("max_height_px", v.max_height);
    w.Close();
}

void WriteSlots(JsonWriter& w, const std::vector<SlotFacts>& slots) {
    if (slots.empty()) return;
    w.OpenArray("slots");
    for (const SlotFacts& s : slots) {
        w.OpenObject();
        TextIf(w, "designation", s.designation);
        TextIf(w, "type", s.type);
        TextIf(w, "bus_width", s.bus_width);
        TextIf(w, "usage", s.usage);
        w.Close();
    }
    w.Close();
}

void WriteDisks(JsonWriter& w, const std::vector<DiskFacts>& disks) {
    if (disks.empty()) return;
    w.OpenArray("disks");
    for (const DiskFacts& d : disks) {
        w.OpenObject();
        if (d.size_bytes < kGigabyteLine)
            w.Number("size_mb", d.size_bytes / kMegabyte);
        else
            w.Number("size_gb", d.size_bytes / kGigabyte);
        if (const auto buffer = ReportedBuffer(d.buffer_bytes)) {
            if ((*buffer >> 20) == 0)
                w.Number("buffer_kb", *buffer >> 10);
            else
                w.Number("buffer_mb", *buffer >> 20);
        }
        TextIf(w, "vendor", d.vendor);
        TextIf(w, "model", d.product);
        TextIf(w, "firmware", d.firmware);
        TextIf(w, "serial", d.serial);
        w.Close();
    }
    w.Close();
}

void WriteBattery(JsonWriter& w, const BatteryFacts& b) {
    w.OpenObject("battery");
    TextIf(w, "chemistry", b.chemistry);
    TextIf(w, "manufacture_date", b.manufacture_date);
    w.Close();
}

template <class Text>
void WriteLines(JsonWriter& w, const std::vector<Text>& lines) {
    w.OpenArray("lines");
    for (const Text& line : lines) w.Text({}, line);
    w.Close();
}

void WriteBios(JsonWriter& w, const BiosFacts& b) {
    if (!b.bios_key && !b.system_key && !(b.rom && b.rom->texts)) return;
    w.OpenObject("bios");
    if (b.bios_key) {
        TextIf(w, "vendor", b.bios_key->vendor);
        TextIf(w, "version", b.bios_key->version);
        TextIf(w, "release_date", b.bios_key->release_date);
    } else if (b.system_key) {
        if (b.system_key->version_lines) WriteLines(w, *b.system_key->version_lines);
        TextIf(w, "release_date", b.system_key->date);
    } else {
        WriteLines(w, *b.rom->texts);
    }
    w.Close();
}

void WriteOperatingSystem(JsonWriter& w, const OperatingSystemFacts& os) {
    w.OpenObject("os");
    if (os.linux_system) {
        const platform::MachineText& pretty = os.linux_system->pretty_name;
        TextIf(w, "name", platform::MachineText{CollapseSpaces(Trim(pretty.bytes) + " " + Number(os.linux_system->bits) + "-bit"),
                                                pretty.encoding});
        TextIf(w, "version", os.linux_system->kernel);
    } else if (os.windows_parts && !Trim(os.windows_parts->name).empty()) {
        // The description's pieces: the name (with the architecture), the version, the service level.
        w.Text("name", CollapseSpaces(Trim(os.windows_parts->name)));
        TextIf(w, "version", os.windows_parts->version);
        TextIf(w, "service_pack", os.windows_parts->service_pack);
    } else {
        TextIf(w, "name", CollapseSpaces(os.windows_description));
    }
    if (os.install_date) w.Text("install_date", IsoDate(*os.install_date));
    w.Boolean("wine", os.wine);
    w.Close();
}

}  // namespace

platform::AnsiCodePage LocaleCodePage(std::uint32_t lcid) {
    return lcid == kRussianLcid ? platform::AnsiCodePage::Windows1251 : platform::AnsiCodePage::Windows1252;
}

std::string RenderJson(const ReportFacts& facts, const JsonOrigin& origin) {
    JsonWriter w(origin.texts);
    w.OpenObject();
    w.Text("format", kJsonFormat);
    w.Number("version", kJsonVersion);
    w.Text("program_version", origin.program_version);
    w.Text("source", origin.snapshot ? "snapshot" : "live");
    if (origin.snapshot) w.Text("snapshot", *origin.snapshot, origin.snapshot_path);
    WriteComputer(w, facts);
    // The report states the board, the socket and the memory limits only with a processor structure.
    if (facts.computer && facts.computer->platform) WriteBoard(w, *facts.computer->platform);
    if (facts.processor) WriteProcessor(w, *facts.processor);
    if (facts.processor_9x) WriteProcessor9x(w, *facts.processor_9x);
    if (facts.memory) WriteMemory(w, facts);
    if (facts.video) WriteVideo(w, *facts.video);
    WriteSlots(w, facts.slots);
    WriteDisks(w, facts.disks);
    if (facts.battery) WriteBattery(w, *facts.battery);
    WriteBios(w, facts.bios);
    WriteOperatingSystem(w, facts.os);
    w.Close();
    return w.Finish();
}

}  // namespace bw::report
