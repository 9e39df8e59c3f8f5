#include "platform/sysfs_devices.h"

#include "base/hex.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace bw::platform::sysfs {
namespace fs = std::filesystem;

namespace {

// A sysfs file is small; anything past this is not one of the files read here.
constexpr std::size_t kMaxSysfsFile = 1 << 20;
// pci.ids is some 1.3 MB and grows slowly; far past this it is not the database.
constexpr std::size_t kMaxPciIds = std::size_t{64} << 20;

// The prefix is removed by hand because from_chars does not accept it in base 16. The whole text
// must be digits and fit an unsigned: "0x030000" gives 0x30000, while "12g", "0x" and an empty
// text give nothing.
std::optional<unsigned> ParseHex(std::string_view s) {
    if (s.starts_with("0x") || s.starts_with("0X")) s.remove_prefix(2);
    unsigned v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 16);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Looks at the first four characters only; the callers rely on it before cutting the number off a
// line.
bool IsHex4(std::string_view s) {
    return s.size() >= 4 && std::all_of(s.begin(), s.begin() + 4, [](char c) { return base::HexDigitValue(c) >= 0; });
}

// "cardN" -> N; other names (connectors "cardN-HDMI-A-1", "renderD128", "version") -> empty.
std::optional<unsigned> CardNumber(std::string_view name) {
    if (!name.starts_with("card") || name.size() == 4) return std::nullopt;
    name.remove_prefix(4);
    unsigned n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // Digits must reach the end, which keeps "card0-HDMI-A-1" from passing as card 0.
    if (ec != std::errc{} || end != name.data() + name.size()) return std::nullopt;
    return n;
}

// Mode names are "1920x1080", sometimes with a suffix such as "i" for interlaced.
std::optional<DisplayMode> ParseMode(std::string_view line) {
    DisplayMode m;
    const char* p = line.data();
    const char* e = p + line.size();
    auto r1 = std::from_chars(p, e, m.width);
    // The end is tested before the character is read, so "1920" alone is refused without reading
    // past the line. "1920x1080i" gives 1920 by 1080, its suffix ignored.
    if (r1.ec != std::errc{} || r1.ptr == e || *r1.ptr != 'x') return std::nullopt;
    auto r2 = std::from_chars(r1.ptr + 1, e, m.height);
    if (r2.ec != std::errc{}) return std::nullopt;
    return m;
}

std::string Hex4(unsigned v) {
    char buf[16];
    // The mask limits the result to four digits, which the padding then fills up: 0x2a gives
    // "002a".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v & 0xFFFFu, 16);
    std::string s(buf, end);
    return std::string(4 - std::min<std::size_t>(4, s.size()), '0') + s;
}

std::string AdapterName(const fs::path& device, PciIdsDatabase& ids) {
    if (const auto pci = PciDeviceIds(device)) {
        const auto [vendor_id, product_id] = *pci;
        if (const auto text = ids.Text())
            if (auto name = PciName(*text, vendor_id, product_id)) return *name;
        return "PCI device " + Hex4(vendor_id) + ":" + Hex4(product_id);
    }
    std::error_code ec;
    auto driver = fs::read_symlink(device / "driver", ec);
    if (!ec && !driver.filename().empty()) return driver.filename().string();
    return "Display adapter";
}

// A line at the top level of pci.ids: a vendor's (four hex digits) or a device class's ("C ").
struct TopLine {
    bool device_class = false;
    unsigned vendor = 0;
    std::size_t at = 0;  // where it begins
};

// The first top-level line that begins at or after `from`, within a typical vendor's block of it;
// empty when none does. Halving past a longer block (Intel's is 370 KB) only narrows less.
std::optional<TopLine> NextTopLine(std::string_view ids, std::size_t from) {
    constexpr std::size_t kReach = 64 * 1024;
    std::size_t at = from == 0 ? 0 : ids.find('\n', from - 1);
    if (at == std::string_view::npos) return std::nullopt;
    if (from != 0) ++at;  // the first line that begins at or after `from`
    while (at < ids.size() && at - from < kReach) {
        const std::string_view start = ids.substr(at, 4);
        if (start.starts_with("C ")) return TopLine{true, 0, at};
        if (IsHex4(start))
            if (const auto id = ParseHex(start)) return TopLine{false, *id, at};
        const std::size_t end = ids.find('\n', at);
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    return std::nullopt;
}

constexpr std::size_t kNarrowEnough = 16 * 1024;

// Where the vendors end: the first device class line, or the text's end. A small text is walked
// from its start; pci.ids itself ends with its device classes, so a large one is walked back from
// its end to the vendor's line before them: a few kilobytes instead of the whole database.
std::size_t VendorsEnd(std::string_view ids) {
    constexpr std::size_t kWalkWhole = 64 * 1024;
    if (ids.size() <= kWalkWhole) {
        for (auto line = NextTopLine(ids, 0); line; line = NextTopLine(ids, line->at + 1))
            if (line->device_class) return line->at;
        return ids.size();
    }
    std::size_t first_class = ids.size();
    for (std::size_t end = ids.size();;) {  // the line [begin, end), without its line break
        const std::size_t newline = end == 0 ? std::string_view::npos : ids.rfind('\n', end - 1);
        const std::size_t begin = newline == std::string_view::npos ? 0 : newline + 1;
        const std::string_view start = ids.substr(begin, std::min<std::size_t>(4, end - begin));
        if (start.starts_with("C ")) first_class = begin;
        else if (IsHex4(start)) break;  // the last vendor's line
        if (begin == 0) break;
        end = begin - 1;
    }
    return first_class;
}

// Where the vendor's line may begin, before the device classes. pci.ids lists its vendors in
// ascending order, so halving the span narrows it to a few pages before one search for the id at a
// line's start; a file in another order falls back to the search from the start, and an id written
// in capitals to the walk over every line.
std::size_t VendorLineStart(std::string_view ids, unsigned vendor) {
    const std::string id = Hex4(vendor);
    if (ids.starts_with(id)) return 0;
    const std::size_t end = VendorsEnd(ids);
    std::size_t low = 0, high = end;
    while (high - low > kNarrowEnough) {
        const std::size_t middle = low + (high - low) / 2;
        const auto next = NextTopLine(ids, middle);
        if (!next || next->device_class || next->at >= end || next->vendor > vendor) {
            high = middle;
        } else if (next->vendor == vendor) {
            return next->at;
        } else {
            low = next->at;
        }
    }
    const std::string_view vendors = ids.substr(0, end);
    for (const std::size_t from : {low, std::size_t{0}}) {
        const std::size_t line = vendors.find("\n" + id, from == 0 ? 0 : from - 1);
        if (line != std::string_view::npos) return line + 1;
    }
    return 0;
}

std::string_view Unpadded(std::string_view name) {
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
    return name;
}

}  // namespace

// Reads block by block to the end instead of relying on the file size, since sysfs commonly states
// a whole page for a file of a few bytes.
std::optional<std::string> ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    char buf[4096];
    // The last, partly filled block makes read() fail but leaves a count above zero, so it is
    // still appended; the next round counts zero and ends the loop.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        text.append(buf, static_cast<std::size_t>(in.gcount()));
        // An oversized file is refused whole, not cut.
        if (text.size() > kMaxSysfsFile) return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

PciListing PciLookup(std::string_view ids, unsigned vendor, unsigned device) {
    PciListing found;
    std::size_t at = VendorLineStart(ids, vendor);
    while (at < ids.size()) {
        std::size_t end = ids.find('\n', at);
        if (end == std::string_view::npos) end = ids.size();
        std::string_view line = ids.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] != '\t') {
            if (found.vendor) break;             // past the vendor's block
            if (line.starts_with("C ")) break;   // the device classes follow the vendors
            if (!IsHex4(line) || ParseHex(line.substr(0, 4)) != vendor) continue;
            found.vendor = std::string(Unpadded(line.substr(4)));
            continue;
        }
        if (!found.vendor || line.size() < 2 || line[1] == '\t') continue;  // subsystem lines
        const auto rest = line.substr(1);
        if (!IsHex4(rest) || ParseHex(rest.substr(0, 4)) != device) continue;
        found.device = std::string(Unpadded(rest.substr(4)));
        break;
    }
    return found;
}

std::optional<std::string> PciName(std::string_view ids, unsigned vendor, unsigned device) {
    const PciListing found = PciLookup(ids, vendor, device);
    if (!found.vendor) return std::nullopt;
    if (found.device) return *found.vendor + " " + *found.device;
    return *found.vendor + " device " + Hex4(device);
}

std::optional<std::string> PciName(std::istream& ids, unsigned vendor, unsigned device) {
    const std::string text{std::istreambuf_iterator<char>(ids), std::istreambuf_iterator<char>()};
    return PciName(std::string_view(text), vendor, device);
}

std::optional<HeldText> CopyOfFile(const fs::path& file, std::size_t cap) {
    std::error_code ec;
    const auto stated = fs::file_size(file, ec);  // follows a link, and fails for all but a regular file
    if (ec || stated > cap) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    auto text = std::make_shared<std::string>(static_cast<std::size_t>(stated), '\0');
    in.read(text->data(), static_cast<std::streamsize>(text->size()));
    text->resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) return std::nullopt;
    const std::string_view view(*text);
    return HeldText{std::move(text), view};
}

std::optional<std::string_view> PciIdsDatabase::Text() {
    if (!read_) {
        read_ = true;
        for (const auto& file : files_)
            if ((held_ = load_(file, kMaxPciIds))) break;  // the first database that opens decides
    }
    if (!held_) return std::nullopt;
    return held_->text;
}

// The order is the order of preference, as the first readable file is taken.
std::vector<fs::path> PciIdsFiles(const fs::path& root) {
    return {root / "usr/share/misc/pci.ids", root / "usr/share/hwdata/pci.ids"};
}

// ReadText has already removed the line break, which ParseHex would otherwise refuse.
std::optional<std::pair<unsigned, unsigned>> PciDeviceIds(const fs::path& device) {
    const auto vendor_text = ReadText(device / "vendor");
    const auto device_text = ReadText(device / "device");
    const auto vendor = vendor_text ? ParseHex(*vendor_text) : std::nullopt;
    const auto product = device_text ? ParseHex(*device_text) : std::nullopt;
    if (!vendor || !product) return std::nullopt;
    return std::pair{*vendor, *product};
}

std::optional<DrmAdapter> FirstDrmAdapter(const fs::path& drm_class, PciIdsDatabase& ids) {
    std::error_code ec;
    std::vector<std::pair<unsigned, std::string>> cards;
    std::vector<std::string> entries;
    // A folder that cannot be listed ends the loop without an exception; names gathered before an
    // error are still used.
    for (fs::directory_iterator it(drm_class, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = it->path().filename().string();
        entries.push_back(name);
        if (auto n = CardNumber(name)) cards.emplace_back(*n, name);
    }
    // Sorted by number first, so card2 comes before card10, which a sort by name would reverse.
    std::sort(cards.begin(), cards.end());
    std::sort(entries.begin(), entries.end());
    for (const auto& [number, card] : cards) {
        const fs::path device = drm_class / card / "device";
        if (!fs::exists(device, ec)) continue;
        DrmAdapter adapter;
        adapter.name = AdapterName(device, ids);
        // The dash keeps the connectors of card10 from being counted as those of card1.
        const std::string prefix = card + "-";
        for (const auto& entry : entries) {
            if (!entry.starts_with(prefix)) continue;
            auto status = ReadText(drm_class / entry / "status");
            if (!status || *status != "connected") continue;
            auto modes = ReadText(drm_class / entry / "modes");
            if (!modes) continue;
            std::istringstream lines(*modes);
            std::string line;
            // Lines that are no mode are dropped, but repeats stay: two connected screens offering
            // the same mode list it twice.
            while (std::getline(lines, line))
                if (auto m = ParseMode(line)) adapter.modes.push_back(*m);
        }
        if (auto vram = ReadText(device / "mem_info_vram_total")) {
            std::uint64_t v = 0;
            auto [end, err] = std::from_chars(vram->data(), vram->data() + vram->size(), v);
            // Set only if the whole text is a decimal number that fits; otherwise the size stays
            // unknown.
            if (err == std::errc{} && end == vram->data() + vram->size()) adapter.vram_bytes = v;
        }
        // The first card with a device decides, even if nothing is connected to it and its mode
        // list is empty.
        return adapter;
    }
    return std::nullopt;
}

std::optional<DrmAdapter> FirstPciDisplay(const fs::path& pci_devices, PciIdsDatabase& ids) {
    constexpr unsigned kDisplayClass = 0x03;
    std::error_code ec;
    std::vector<std::string> addresses;
    for (fs::directory_iterator it(pci_devices, ec), end; !ec && it != end; it.increment(ec))
        addresses.push_back(it->path().filename().string());
    // PCI addresses are written with fixed-width hexadecimal fields, so text order is address
    // order: "0000:00:02.0" precedes "0000:01:00.0".
    std::sort(addresses.begin(), addresses.end());
    for (const auto& address : addresses) {
        const fs::path device = pci_devices / address;
        const auto class_text = ReadText(device / "class");
        const auto code = class_text ? ParseHex(*class_text) : std::nullopt;
        // The top byte of the 24-bit class code is the base class, so 0x030000 and 0x030200 both
        // match. A device with an unreadable class is skipped.
        if (!code || (*code >> 16) != kDisplayClass) continue;
        DrmAdapter adapter;
        adapter.name = AdapterName(device, ids);
        return adapter;
    }
    return std::nullopt;
}

FirmwareIdentity::Named DmiFirmware(const IdentityFile& file) {
    const auto text = [&](std::string_view name) -> std::optional<MachineText> {
        auto utf8 = file(name);
        if (!utf8) return std::nullopt;
        return MachineText{Utf8ToAnsi(*utf8, AnsiCodePage::Utf8), TextEncoding::Utf8};
    };
    return {.vendor = text("bios_vendor"), .version = text("bios_version"), .release_date = text("bios_date")};
}

}  // namespace bw::platform::sysfs
