// A whole recorded machine from outside: machine.json, then optionally a line "--8<--" and the CPUID
// dump, then optionally another such line and the SMBIOS table. Whatever is accepted composes a
// report in both languages without a crash, and the report never holds a NUL byte; its JSON is
// well-formed UTF-8 with every control character escaped.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cpu/facade.h"
#include "platform/snapshot/snapshot_io.h"
#include "platform/ansi_code_page.h"
#include "report/render_json.h"
#include "report/run_sequence.h"
#include "report/vocabulary.h"

namespace {
constexpr std::string_view kCut = "\n--8<--\n";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bw;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool more = true;
    const auto next = [&rest, &more]() -> std::optional<std::string_view> {
        if (!more) return std::nullopt;
        const auto at = rest.find(kCut);
        const std::string_view part = rest.substr(0, at);
        more = at != std::string_view::npos;
        rest = more ? rest.substr(at + kCut.size()) : std::string_view();
        return part;
    };

    snapshot::Machine machine;
    std::unique_ptr<platform::PlatformHolder> holder;
    try {
        machine.json = snapshot::ParseMachineJson(*next(), "machine.json");
        if (const auto dump = next()) machine.cpuid_txt = std::string(*dump);
        if (const auto table = next()) machine.smbios_bin = std::vector<std::uint8_t>(table->begin(), table->end());
        holder = snapshot::MakeSnapshotPlatform(machine);
    } catch (const snapshot::SnapshotError&) {
        return 0;  // a malformed file: the reader names it
    }
    for (const bool russian : {false, true}) {
        const std::string report = report::ComposeReport(holder->Get(), russian);
        if (report.find('\0') != std::string::npos) __builtin_trap();
    }
    std::string json;
    const report::JsonOrigin origin{.program_version = "1", .snapshot = "snapshot",
                                    .texts = report::LocaleCodePage(holder->Get().system.UserDefaultLcid()),
                                    .snapshot_path = platform::AnsiCodePage::Utf8};
    report::WriteJson(holder->Get(), origin, [&json](std::string_view piece) { return (json += piece, true); });
    for (std::size_t at = 0; at < json.size();) {
        const std::size_t length = platform::Utf8SequenceLength(std::string_view(json).substr(at));
        const auto byte = static_cast<unsigned char>(json[at]);
        if (length == 0 || (byte < 0x20 && byte != '\n') || byte == 0x7F) __builtin_trap();
        if (byte == 0xC2 && static_cast<unsigned char>(json[at + 1]) < 0xA0) __builtin_trap();  // C1
        at += length;
    }
    return 0;
}
