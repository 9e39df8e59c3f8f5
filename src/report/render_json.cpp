/*
 * Writes the report's facts as one JSON document, with sizes in bytes where the report text cuts
 * them to larger units. JsonReport keeps the writer and the order: Head opens the root object and
 * writes the sections up to video, Slot adds one expansion slot, and Tail writes the rest and
 * closes the root, so they must run in that order. RenderJson feeds it finished facts and returns
 * a string; WriteJson ties it to the gathering through callbacks, so slots can be written as they
 * come. The section writers share TextIf and CodeIf, which leave out empty texts and zero codes.
 */
#include "report/render_json.h"

#include <array>
#include <charconv>

#include "report/gather.h"
#include "report/text.h"

namespace bw::report {
namespace {

constexpr std::uint32_t kRussianLcid = 0x419;
constexpr std::uint32_t kPlatformWin9x = 1, kPlatformNt = 2;
constexpr std::uint64_t kKibibyte = 1024, kMebibyte = 1024 * 1024;

// The native architecture codes of the system information, by their usual names.
struct ArchitectureName {
    std::uint16_t code;
    std::string_view name;
};
constexpr std::array<ArchitectureName, 5> kArchitectures{{
    {0, "x86"}, {5, "arm"}, {6, "ia64"}, {9, "x64"}, {12, "arm64"},
}};

// A text where there is one: trimmed, blanks inside collapsed, an empty text left out.
void TextIf(JsonWriter& w, std::string_view key, const platform::MachineText& text) {
    // The encoding travels with the cleaned bytes, since cleaning does not convert them. A text of
    // blanks alone comes out empty, so its key is missing rather than present with an empty value.
    const std::string t = CollapseSpaces(Trim(text.bytes));
    if (!t.empty()) w.Text(key, platform::MachineText{t, text.encoding});
}

// A table's or the processor's text, in the texts' code page.
void TextIf(JsonWriter& w, std::string_view key, std::string_view text) {
    TextIf(w, key, platform::MachineText{std::string(text), platform::TextEncoding::CodePage});
}

// Needed for overload choice: a std::string converts equally well to a string_view and to an
// optional string, and a call with one would be ambiguous without this exact match.
void TextIf(JsonWriter& w, std::string_view key, const std::string& text) { TextIf(w, key, std::string_view(text)); }

void TextIf(JsonWriter& w, std::string_view key, const std::optional<std::string>& text) {
    if (text) TextIf(w, key, std::string_view(*text));
}

void TextIf(JsonWriter& w, std::string_view key, const std::optional<platform::MachineText>& text) {
    if (text) TextIf(w, key, *text);
}

// An SMBIOS code beside its text; 0 is no code of any of these fields.
void CodeIf(JsonWriter& w, std::string_view key, std::uint8_t code) {
    if (code != 0) w.Number(key, code);
}

void WriteComputer(JsonWriter& w, const ReportFacts& facts) {
    // Opened before looking at what is known, so a machine with neither a name nor computer facts
    // still gets the key, with an empty object.
    w.OpenObject("computer");
    TextIf(w, "name", facts.computer_name);
    if (facts.computer) {
        // The system's texts whole, where the report's line drops what another piece says.
        const ComputerLineFacts& line = facts.computer->line;
        const SystemTextsFacts& system = facts.computer->system;
        TextIf(w, "chassis", line.chassis_type);
        CodeIf(w, "chassis_code", line.chassis_code);
        TextIf(w, "maker", system.maker);
        TextIf(w, "enclosure_version", line.enclosure_version);
        TextIf(w, "model", system.product);
        TextIf(w, "model_version", system.version);
        TextIf(w, "serial", line.serial);
    }
    w.Close();
}

void WriteBoard(JsonWriter& w, const PlatformFacts& p) {
    w.OpenObject("board");
    // The board may be missing while the socket is known, so the object holds the socket's entries
    // either way, and its maximum speed is written even when the texts are absent.
    if (p.board) {
        const BoardFacts& b = *p.board;
        TextIf(w, "maker", b.manufacturer);
        TextIf(w, "product", b.product);
        TextIf(w, "version", b.version);
        TextIf(w, "serial", b.serial);
    }
    TextIf(w, "socket", p.socket.designation);
    TextIf(w, "socket_upgrade", p.socket.upgrade);
    CodeIf(w, "socket_upgrade_code", p.socket.upgrade_code);
    w.Number("max_cpu_speed_mhz", p.socket.max_speed_mhz);
    w.Close();
}

void CacheIf(JsonWriter& w, std::string_view key, const std::optional<std::int64_t>& kb) {
    if (kb) w.Number(key, *kb * static_cast<std::int64_t>(kKibibyte));
}

void WriteProcessors(JsonWriter& w, const ReportFacts& facts) {
    w.OpenObject("processors");
    w.Number("logical_processors", facts.totals.logical_processors);
    // This block and the 9x one share the keys packages, name and speed_mhz, so the object is free
    // of repeated keys as long as the facts fill at most one of them.
    if (const auto& p = facts.processor) {
        w.Number("packages", p->packages);
        TextIf(w, "name", p->name);
        w.Number("speed_mhz", p->current_speed_mhz);
        if (p->cores) {
            w.Number("cores_per_package", p->cores->cores);
            w.Number("cores_enabled_per_package", p->cores->cores_enabled);
            w.Number("threads_per_package", p->cores->threads);
        }
        if (p->l1_cache_kb || p->l2_cache_kb || p->l3_cache_kb) {
            w.OpenObject("caches");
            CacheIf(w, "l1_bytes", p->l1_cache_kb);
            CacheIf(w, "l2_bytes", p->l2_cache_kb);
            CacheIf(w, "l3_bytes", p->l3_cache_kb);
            w.Close();
        }
        TextIf(w, "serial", p->serial);
    }
    if (const auto& p = facts.processor_9x) {
        w.Number("packages", p->packages);
        TextIf(w, "name", p->name);
        w.Boolean("hyper_threading", p->hyper_threading);
        w.Number("speed_mhz", p->speed_mhz);
        w.Number("family", p->family);
        w.Number("model", p->model);
        w.Number("stepping", p->stepping);
    }
    w.Close();
}

void WriteModule(JsonWriter& w, const MemoryModuleFacts& d) {
    w.OpenObject();
    TextIf(w, "locator", d.locator);
    // Widened before multiplying: 4096 MB are 4,294,967,296 bytes, already past what 32 bits hold.
    w.Number("size_bytes", static_cast<std::int64_t>(d.size_mb) * static_cast<std::int64_t>(kMebibyte));
    CodeIf(w, "type_code", d.memory_type_code);
    if (d.detail) {
        if (d.detail->speed_mhz) w.Number("speed_mhz", *d.detail->speed_mhz);
        w.Number("data_width_bits", d.detail->data_width_bits);
    }
    TextIf(w, "maker", d.manufacturer);
    TextIf(w, "part_number", d.part_number);
    if (d.detail) TextIf(w, "serial", d.detail->serial);
    w.Close();
}

void WriteMemory(JsonWriter& w, const ReportFacts& facts) {
    w.OpenObject("memory");
    w.Number("total_bytes", facts.totals.memory_bytes);
    if (facts.computer && facts.computer->platform) {
        if (const auto& slots = facts.computer->platform->memory_slots) {
            w.Number("slots", slots->slots);
            w.Number("max_module_bytes", std::uint64_t{slots->max_module_mb} * kMebibyte);
        }
        if (const auto& cap = facts.computer->platform->capacity) {
            w.Number("max_capacity_bytes", std::uint64_t{cap->max_capacity_kb} * kKibibyte);
            TextIf(w, "error_correction", cap->error_correction);
            CodeIf(w, "error_correction_code", cap->error_correction_code);
        }
    }
    // An empty list gives an empty array and a missing one no key, so a reader can tell the two
    // apart.
    if (facts.memory && facts.memory->modules) {
        w.OpenArray("modules");
        for (const MemoryModuleFacts& d : *facts.memory->modules) WriteModule(w, d);
        w.Close();
    }
    w.Close();
}

void WriteVideo(JsonWriter& w, const VideoFacts& v) {
    w.OpenObject("video");
    TextIf(w, "adapter", v.adapter);
    // The exact count is kept, so an adapter with less than one megabyte shows its memory here
    // though the report text leaves it out.
    if (v.memory_bytes && *v.memory_bytes > 0) w.Number("memory_bytes", *v.memory_bytes);
    w.Number("max_width_px", v.max_width);
    w.Number("max_height_px", v.max_height);
    w.Close();
}

void WriteSlot(JsonWriter& w, const SlotFacts& s) {
    w.OpenObject();
    TextIf(w, "designation", s.designation);
    TextIf(w, "type", s.type);
    CodeIf(w, "type_code", s.type_code);
    TextIf(w, "bus_width", s.bus_width);
    CodeIf(w, "bus_width_code", s.bus_width_code);
    TextIf(w, "usage", s.usage);
    CodeIf(w, "usage_code", s.usage_code);
    w.Close();
}

void WriteDisks(JsonWriter& w, const std::vector<DiskFacts>& disks) {
    if (disks.empty()) return;
    w.OpenArray("disks");
    for (const DiskFacts& d : disks) {
        w.OpenObject();
        TextIf(w, "device", d.device);
        // A negative size is no size: the drive's answer was not one.
        if (d.size_bytes >= 0) w.Number("size_bytes", d.size_bytes);
        // The full count, not the low half ReportedBuffer takes: 4,294,967,296 bytes appear here
        // and are absent from the report text.
        if (d.buffer_bytes > 0) w.Number("buffer_bytes", d.buffer_bytes);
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
    CodeIf(w, "chemistry_code", b.chemistry_code);
    TextIf(w, "manufacture_date", b.manufacture_date);
    w.Close();
}

template <class Text>
void WriteLines(JsonWriter& w, const std::vector<Text>& lines) {
    w.OpenArray("lines");
    // Array entries have no name, hence the empty key.
    for (const Text& line : lines) TextIf(w, {}, line);  // an empty text left out
    w.Close();
}

void WriteBios(JsonWriter& w, const BiosFacts& b) {
    // Past this check, a missing bios_key and system_key mean that the ROM texts are there, which
    // the last branch relies on when it dereferences them. A ROM without texts gives no object,
    // where the report text prints question marks.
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

std::string_view ArchitectureOf(std::uint16_t code) {
    for (const ArchitectureName& a : kArchitectures)
        if (a.code == code) return a.name;
    // An unlisted code gives an empty name, and TextIf then drops the architecture key.
    return {};
}

// The name without the width the naming appends: the architecture stands apart.
std::string_view WithoutWidth(std::string_view name) {
    // At most one suffix goes, with its leading blank: "Windows 10 Pro 64-bit" becomes "Windows 10
    // Pro". The result views the caller's text and must not outlive it.
    for (const std::string_view width : {" 64-bit", " 32-bit"})
        if (name.ends_with(width)) return name.substr(0, name.size() - width.size());
    return name;
}

// The build of a dotted version, its third number ("10.0.19045.3803": 19045).
std::optional<std::uint32_t> BuildOf(std::string_view version) {
    // Drops everything through the second dot: 10.0.19045.3803 becomes 0.19045.3803, then
    // 19045.3803. A version with fewer than two dots, such as 6.1, has no build.
    for (int dots = 0; dots < 2; ++dots) {
        const std::size_t dot = version.find('.');
        if (dot == std::string_view::npos) return std::nullopt;
        version.remove_prefix(dot + 1);
    }
    std::uint32_t build = 0;
    // Parsing stops at the first character that is no digit, so a fourth number does no harm. No
    // digits at all, or a number too large for 32 bits, gives no build.
    const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), build);
    if (error != std::errc() || end == version.data()) return std::nullopt;
    return build;
}

void WriteWindows(JsonWriter& w, const OperatingSystemFacts& os) {
    if (os.windows_record) {
        const std::uint32_t id = os.windows_record->platform_id;
        if (id == kPlatformNt) w.Text("family", "Windows NT");
        if (id == kPlatformWin9x) w.Text("family", "Windows 9x");
    }
    if (const auto& parts = os.windows_parts) {
        // Trimmed first, since a blank at the end would hide the width from the suffix test.
        TextIf(w, "name", WithoutWidth(Trim(parts->name)));
        TextIf(w, "version", parts->version);
        // The build in the version text wins; the record's own number fills in when the text has
        // none that parses.
        if (const auto build = BuildOf(parts->version)) w.Number("build", *build);
        else if (os.windows_record) w.Number("build", os.windows_record->build);
        TextIf(w, "service_pack", parts->service_pack);
    }
    if (os.windows_architecture) TextIf(w, "architecture", ArchitectureOf(*os.windows_architecture));
}

void WriteOperatingSystem(JsonWriter& w, const OperatingSystemFacts& os) {
    w.OpenObject("os");
    if (const auto& linux_system = os.linux_system) {
        w.Text("family", "Linux");
        TextIf(w, "name", linux_system->pretty_name);
        // The emptiness test TextIf makes, done beforehand, so the object is not opened for two
        // blank texts.
        if (!Trim(linux_system->id.bytes).empty() || !Trim(linux_system->version_id.bytes).empty()) {
            w.OpenObject("distribution");
            TextIf(w, "id", linux_system->id);
            TextIf(w, "version_id", linux_system->version_id);
            w.Close();
        }
        TextIf(w, "architecture", linux_system->machine);
        TextIf(w, "kernel", linux_system->kernel);
    } else {
        WriteWindows(w, os);
    }
    if (os.install_date) w.Text("install_date", IsoDate(*os.install_date));
    w.Boolean("wine", os.wine);
    w.Close();
}

void WriteVirtualization(JsonWriter& w, const std::optional<cpu::Hypervisor>& hypervisor) {
    if (!hypervisor) return;
    w.OpenObject("virtualization");
    TextIf(w, "hypervisor", hypervisor->name);
    TextIf(w, "vendor_id", hypervisor->vendor_id);
    w.Close();
}

// The document in the order of the report, its slots given one at a time between the sections
// before them and the ones after.
class JsonReport {
public:
    // The origin is kept by reference for Head, so it must outlive the report.
    JsonReport(const JsonOrigin& origin, JsonSink sink) : w_(origin.texts, std::move(sink)), origin_(origin) {}

    void Head(const ReportFacts& facts) {
        w_.OpenObject();
        w_.Text("format", kJsonFormat);
        w_.Number("version", kJsonVersion);
        w_.Text("program_version", origin_.program_version);
        w_.Text("source", origin_.snapshot ? "snapshot" : "live");
        if (origin_.snapshot) w_.Text("snapshot", *origin_.snapshot, origin_.snapshot_path);
        WriteComputer(w_, facts);
        // The board, the socket and the memory limits come with a processor structure.
        if (facts.computer && facts.computer->platform) WriteBoard(w_, *facts.computer->platform);
        WriteProcessors(w_, facts);
        WriteMemory(w_, facts);
        if (facts.video) WriteVideo(w_, *facts.video);
    }

    void Slot(const SlotFacts& slot) {
        // The array is opened by the first slot, so a machine without slots gets no key at all;
        // the flag tells Tail whether there is an array to close.
        if (!slots_open_) w_.OpenArray("slots");
        slots_open_ = true;
        WriteSlot(w_, slot);
    }

    bool Tail(const ReportFacts& facts) {
        // The array must be closed first, or the disks would land inside it.
        if (slots_open_) w_.Close();
        WriteDisks(w_, facts.disks);
        if (facts.battery) WriteBattery(w_, *facts.battery);
        WriteBios(w_, facts.bios);
        WriteOperatingSystem(w_, facts.os);
        WriteVirtualization(w_, facts.totals.hypervisor);
        w_.Close();
        return w_.Finish();
    }

private:
    JsonWriter w_;
    const JsonOrigin& origin_;
    bool slots_open_ = false;
};

}  // namespace

platform::AnsiCodePage LocaleCodePage(std::uint32_t lcid) {
    return lcid == kRussianLcid ? platform::AnsiCodePage::Windows1251 : platform::AnsiCodePage::Windows1252;
}

std::string RenderJson(const ReportFacts& facts, const JsonOrigin& origin) {
    JsonText text;
    JsonReport report(origin, text.Sink());
    report.Head(facts);
    for (const SlotFacts& slot : facts.slots) report.Slot(slot);
    report.Tail(facts);
    // Taken after Tail, as the root object is unclosed until then.
    return text.Text();
}

bool WriteJson(platform::Platform& platform, const JsonOrigin& origin, const JsonSink& sink) {
    JsonReport report(origin, sink);
    // Head must run before the first slot, so it hangs on begin and sees the facts gathered up to
    // then. The lambdas hold report by reference and are good only while it lives.
    const ReportFacts facts = GatherReport(platform, SlotStream{.begin = [&](const ReportFacts& before) { report.Head(before); },
                                                               .slot = [&](const SlotFacts& slot) { report.Slot(slot); }});
    // The rest is written from the facts the gathering returned, and the result of finishing the
    // writer goes to the caller.
    return report.Tail(facts);
}

}  // namespace bw::report
