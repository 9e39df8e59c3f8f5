#include "platform/sysfs_devices.h"

#include "base/hex.h"
#include "platform/reads.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace bw::platform::sysfs {
namespace fs = std::filesystem;

namespace {

// A sysfs file is small; anything past this is not one of the files read here.
constexpr std::size_t kMaxSysfsFile = 1 << 20;

std::optional<unsigned> ParseHex(std::string_view s) {
    if (s.starts_with("0x") || s.starts_with("0X")) s.remove_prefix(2);
    unsigned v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

bool IsHex4(std::string_view s) {
    return s.size() >= 4 && std::all_of(s.begin(), s.begin() + 4, [](char c) { return base::HexDigitValue(c) >= 0; });
}

// "cardN" -> N; other names (connectors "cardN-HDMI-A-1", "renderD128", "version") -> empty.
std::optional<unsigned> CardNumber(std::string_view name) {
    if (!name.starts_with("card") || name.size() == 4) return std::nullopt;
    name.remove_prefix(4);
    unsigned n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc{} || end != name.data() + name.size()) return std::nullopt;
    return n;
}

// Mode names are "1920x1080", sometimes with a suffix such as "i" for interlaced.
std::optional<DisplayMode> ParseMode(std::string_view line) {
    DisplayMode m;
    const char* p = line.data();
    const char* e = p + line.size();
    auto r1 = std::from_chars(p, e, m.width);
    if (r1.ec != std::errc{} || r1.ptr == e || *r1.ptr != 'x') return std::nullopt;
    auto r2 = std::from_chars(r1.ptr + 1, e, m.height);
    if (r2.ec != std::errc{}) return std::nullopt;
    return m;
}

std::string Hex4(unsigned v) {
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v & 0xFFFFu, 16);
    std::string s(buf, end);
    return std::string(4 - std::min<std::size_t>(4, s.size()), '0') + s;
}

std::string AdapterName(const fs::path& device, std::span<const fs::path> pci_ids_files) {
    auto vendor_text = ReadText(device / "vendor");
    auto device_text = ReadText(device / "device");
    const auto vendor = vendor_text ? ParseHex(*vendor_text) : std::nullopt;
    const auto product = device_text ? ParseHex(*device_text) : std::nullopt;
    if (vendor && product) {
        const unsigned vendor_id = *vendor, product_id = *product;
        for (const auto& file : pci_ids_files) {
            std::ifstream ids(file);
            if (!ids) continue;
            if (auto name = PciName(ids, vendor_id, product_id)) return *name;
            break;  // the first database that opens decides
        }
        return "PCI device " + Hex4(vendor_id) + ":" + Hex4(product_id);
    }
    std::error_code ec;
    auto driver = fs::read_symlink(device / "driver", ec);
    if (!ec && !driver.filename().empty()) return driver.filename().string();
    return "Display adapter";
}

}  // namespace

std::optional<std::string> ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buf[4096];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxSysfsFile) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

std::optional<std::string> PciName(std::istream& ids, unsigned vendor, unsigned device) {
    std::optional<std::string> vendor_name;
    std::string line;
    while (std::getline(ids, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] != '\t') {
            if (vendor_name) break;  // past the vendor's block
            if (line.starts_with("C ")) break;  // the device classes follow the vendors
            if (!IsHex4(line) || ParseHex(std::string_view(line).substr(0, 4)) != vendor) continue;
            auto name = std::string_view(line).substr(4);
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            vendor_name = std::string(name);
            continue;
        }
        if (!vendor_name || line.size() < 2 || line[1] == '\t') continue;  // subsystem lines
        auto rest = std::string_view(line).substr(1);
        if (!IsHex4(rest) || ParseHex(rest.substr(0, 4)) != device) continue;
        auto name = rest.substr(4);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        return *vendor_name + " " + std::string(name);
    }
    if (vendor_name) return *vendor_name + " device " + Hex4(device);
    return std::nullopt;
}

std::optional<DrmAdapter> FirstDrmAdapter(const fs::path& drm_class, std::span<const fs::path> pci_ids_files) {
    std::error_code ec;
    std::vector<std::pair<unsigned, std::string>> cards;
    std::vector<std::string> entries;
    for (fs::directory_iterator it(drm_class, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = it->path().filename().string();
        entries.push_back(name);
        if (auto n = CardNumber(name)) cards.emplace_back(*n, name);
    }
    std::sort(cards.begin(), cards.end());
    std::sort(entries.begin(), entries.end());
    for (const auto& [number, card] : cards) {
        const fs::path device = drm_class / card / "device";
        if (!fs::exists(device, ec)) continue;
        DrmAdapter adapter;
        adapter.name = AdapterName(device, pci_ids_files);
        const std::string prefix = card + "-";
        for (const auto& entry : entries) {
            if (!entry.starts_with(prefix)) continue;
            auto status = ReadText(drm_class / entry / "status");
            if (!status || *status != "connected") continue;
            auto modes = ReadText(drm_class / entry / "modes");
            if (!modes) continue;
            std::istringstream lines(*modes);
            std::string line;
            while (std::getline(lines, line))
                if (auto m = ParseMode(line)) adapter.modes.push_back(*m);
        }
        if (auto vram = ReadText(device / "mem_info_vram_total")) {
            std::uint64_t v = 0;
            auto [end, err] = std::from_chars(vram->data(), vram->data() + vram->size(), v);
            if (err == std::errc{} && end == vram->data() + vram->size()) adapter.vram_bytes = v;
        }
        return adapter;
    }
    return std::nullopt;
}

std::map<std::string, RegValue> DmiBiosValues(const fs::path& dmi_id, AnsiCodePage code_page) {
    static constexpr std::pair<std::string_view, const char*> kFiles[] = {{reads::kBiosVendor, "bios_vendor"},
                                                                          {reads::kBiosVersion, "bios_version"},
                                                                          {reads::kBiosReleaseDate, "bios_date"}};
    std::map<std::string, RegValue> values;
    for (const auto& [value, file] : kFiles)
        if (auto text = ReadText(dmi_id / file)) values[std::string(value)] = TextValue(Utf8ToAnsi(*text, code_page));
    return values;
}

RegValue TextValue(std::string_view text) {
    RegValue v;
    v.type = RegType::Sz;
    v.data.assign(text.begin(), text.end());
    v.data.push_back(0);
    return v;
}

RegValue DwordValue(std::uint32_t value) {
    RegValue v;
    v.type = RegType::Dword;
    for (int i = 0; i < 4; ++i) v.data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return v;
}

}  // namespace bw::platform::sysfs
