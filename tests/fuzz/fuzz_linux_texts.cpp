// Linux's texts come from files anyone may have written (os-release) or firmware anyone may have
// made (the DMI identity files): any bytes must convert to at most as many bytes, and any set of
// identity files must build a table the reader walks to its end, every built string read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_code_page.h"
#include "platform/dmi_identity.h"
#include "smbios/smbios_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bw;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto page : {platform::AnsiCodePage::Windows1251, platform::AnsiCodePage::Windows1252})
        if (platform::Utf8ToAnsi(text, page).size() > text.size()) __builtin_trap();

    // The input split at each newline: the files in the order they are asked for, "-" for a missing one.
    std::vector<std::string_view> files;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        files.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    std::size_t asked = 0;
    const auto block = platform::RawBlockFromDmiIdentity([&](std::string_view) -> std::optional<std::string> {
        const std::string_view f = asked < files.size() ? files[asked] : "-";
        ++asked;
        if (f == "-") return std::nullopt;
        return std::string(f);
    });
    if (!block) return 0;
    const smbios::TSmbiosReader reader(*block);
    if (reader.TableEntries().empty() || reader.TableEntries().back().type != smbios::kEndOfTableType) __builtin_trap();
    for (const auto& e : reader.TableEntries())
        for (std::uint8_t n = 1; n != 0 && !reader.StructureString(e.offset, n).empty(); ++n) {
        }
    return 0;
}
