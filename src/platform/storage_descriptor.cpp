#include "platform/storage_descriptor.h"

#include <algorithm>

namespace bw::platform {
namespace {

// Character classes of the disk texts: ASCII only, whatever the user's locale.
constexpr bool IsBlank(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }
constexpr bool IsPrintable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }
constexpr unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 0x20 : c; }

int HexValue(unsigned char c) {
    c = Lower(c);
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string TrimBlanks(std::string_view t) {
    std::size_t b = 0, e = t.size();
    while (b < e && IsBlank(static_cast<unsigned char>(t[b]))) ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(t[e - 1]))) --e;
    return std::string(t.substr(b, e - b));
}

// Decodes clean hexadecimal; the decoded text stops at a decoded zero byte, but the rest must still
// be clean hexadecimal for the attempt to succeed.
std::optional<std::string> DecodeHex(std::string_view raw) {
    std::string out;
    bool ended = false;
    int high = -1;
    for (unsigned char c : raw) {
        int v = HexValue(c);
        if (v < 0) return std::nullopt;
        if (high < 0) {
            high = v;
            continue;
        }
        auto byte = static_cast<unsigned char>(high * 16 + v);
        high = -1;
        if (byte == 0) {
            ended = true;
        } else if (!IsPrintable(byte)) {
            return std::nullopt;
        } else if (!ended) {
            out.push_back(static_cast<char>(byte));
        }
    }
    return out;
}

std::string_view RawAt(std::span<const std::uint8_t> d, std::uint32_t offset) {
    if (offset == 0 || offset >= d.size()) return {};
    auto rest = d.subspan(offset);
    auto nul = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    return {reinterpret_cast<const char*>(rest.data()), static_cast<std::size_t>(nul - rest.begin())};
}

void PutField(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::uint32_t DescriptorField(std::span<const std::uint8_t> d, std::size_t at) {
    if (at + 4 > d.size()) return 0;
    return std::uint32_t{d[at]} | std::uint32_t{d[at + 1]} << 8 | std::uint32_t{d[at + 2]} << 16 |
           std::uint32_t{d[at + 3]} << 24;
}

std::string DescriptorText(std::span<const std::uint8_t> descriptor, std::uint32_t offset, bool swap) {
    std::string_view raw = RawAt(descriptor, offset);
    if (raw.empty()) return {};
    std::string text;
    if (auto hex = DecodeHex(raw)) {
        text = std::move(*hex);
    } else {
        if (!std::all_of(raw.begin(), raw.end(), [](char c) { return IsPrintable(static_cast<unsigned char>(c)); }))
            return {};
        text.assign(raw);
    }
    if (swap)
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) std::swap(text[i], text[i + 1]);
    return TrimBlanks(text);
}

std::optional<std::string> RawDescriptorText(std::span<const std::uint8_t> descriptor, std::uint32_t offset) {
    if (offset == 0 || offset >= descriptor.size()) return std::nullopt;
    return std::string(RawAt(descriptor, offset));
}

std::vector<std::uint8_t> BuildDescriptor(bool removable, const std::optional<std::string>& vendor,
                                          const std::optional<std::string>& product,
                                          const std::optional<std::string>& revision,
                                          const std::optional<std::string>& serial) {
    std::vector<std::uint8_t> d(kDescriptorHeaderSize, 0);
    PutField(d, 0, 1);  // Version
    d[kRemovableMediaOffset] = removable ? 1 : 0;
    auto place = [&d](std::size_t field, const std::optional<std::string>& text) {
        if (!text) return;
        PutField(d, field, static_cast<std::uint32_t>(d.size()));
        // A recorded text ends at its first NUL, as the driver's does.
        std::string_view t(*text);
        t = t.substr(0, t.find('\0'));
        d.insert(d.end(), t.begin(), t.end());
        d.push_back(0);
    };
    place(kVendorIdOffset, vendor);
    place(kProductIdOffset, product);
    place(kProductRevisionOffset, revision);
    place(kSerialNumberOffset, serial);
    PutField(d, 4, static_cast<std::uint32_t>(d.size()));  // Size
    return d;
}

std::string SerialInDriverForm(std::string_view serial) {
    std::string swapped(serial);
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(swapped.size() * 2);
    for (const char c : swapped) {
        const auto b = static_cast<unsigned char>(c);
        hex += kDigits[b >> 4];
        hex += kDigits[b & 0x0F];
    }
    return hex;
}

}  // namespace bw::platform
