// A whole recording made of the per-topic recorders.
#include "platform/ansi_code_page.h"
#include "record/record.h"

namespace bw::record {

// The recorder fills the snapshot's records.
using namespace snapshot;
namespace {

constexpr std::uint32_t kRussianLcid = 0x419;

void InCodePage(std::string& text, platform::AnsiCodePage code_page) { text = platform::Utf8ToAnsi(text, code_page); }
void InCodePage(std::optional<std::string>& text, platform::AnsiCodePage code_page) {
    if (text) InCodePage(*text, code_page);
}

// A recording holds single-byte texts, as Windows gives them: a UTF-8 system's own texts are kept
// in its locale's code page.
void KeepInCodePage(Machine& m, platform::AnsiCodePage code_page) {
    InCodePage(m.json.computer_name, code_page);
    if (m.json.os && m.json.os->linux_release) {
        platform::LinuxRelease& r = *m.json.os->linux_release;
        for (std::string* text : {&r.pretty_name, &r.machine, &r.kernel}) InCodePage(*text, code_page);
    }
    if (m.json.display) InCodePage(m.json.display->adapter, code_page);
    for (auto& [key, values] : m.json.registry)
        for (auto& [name, value] : values)
            if (value.type == platform::RegType::Sz) {
                const std::string text = platform::Utf8ToAnsi(std::string(value.data.begin(), value.data.end()), code_page);
                value.data.assign(text.begin(), text.end());
            }
    if (m.json.disks)
        for (DiskRecord& disk : *m.json.disks)
            if (disk.descriptor)
                for (auto* text : {&disk.descriptor->vendor, &disk.descriptor->product, &disk.descriptor->revision,
                                   &disk.descriptor->serial})
                    InCodePage(*text, code_page);
}

}  // namespace

Machine RecordMachine(platform::Platform& live) {
    Machine machine;
    RecordSystem(live, machine);
    RecordSmbios(live, machine);
    RecordCpu(live, machine);
    RecordDevices(live, machine);
    RecordOsAndDisks(live, machine);
    if (live.system.TextsEncoding() == platform::TextEncoding::Utf8)
        KeepInCodePage(machine, machine.json.user_lcid == kRussianLcid ? platform::AnsiCodePage::Windows1251
                                                                       : platform::AnsiCodePage::Windows1252);
    return machine;
}

}  // namespace bw::record
