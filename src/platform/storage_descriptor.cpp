/*
 * Reads texts out of a disk descriptor buffer and builds such buffers from given texts. A read
 * finds the bounded raw bytes at an offset, decodes them as hexadecimal or else takes them as
 * printable text, then swaps character pairs on request and trims blanks. The building half writes
 * the same layout, so recorded texts can go through the same reading. Nothing is kept between
 * calls.
 */
#include "platform/storage_descriptor.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/hex.h"
#include "platform/little_endian.h"

namespace bw::platform {
namespace {

using base::IsAsciiBlank;
using base::IsAsciiPrintable;

// Blanks only: unlike the report's trim, other control characters of a driver text stay.
std::string TrimBlanks(std::string_view t) {
    std::size_t b = 0, e = t.size();
    while (b < e && IsAsciiBlank(static_cast<unsigned char>(t[b]))) ++b;
    while (e > b && IsAsciiBlank(static_cast<unsigned char>(t[e - 1]))) --e;
    return std::string(t.substr(b, e - b));
}

// Decodes clean hexadecimal; the decoded text stops at a decoded zero byte, but the rest must still
// be clean hexadecimal for the attempt to succeed.
std::optional<std::string> DecodeHex(std::string_view raw) {
    std::string out;
    bool ended = false;
    // Holds the first digit of a pair, or -1 between pairs; "4142" gives "AB".
    int high = -1;
    for (unsigned char c : raw) {
        int v = base::HexDigitValue(c);
        if (v < 0) return std::nullopt;
        if (high < 0) {
            high = v;
            continue;
        }
        auto byte = static_cast<unsigned char>(high * 16 + v);
        high = -1;
        // The loop goes on after a zero byte, so "410042" gives "A", while "4100zz" is still
        // refused as hexadecimal.
        if (byte == 0) {
            ended = true;
        } else if (!IsAsciiPrintable(byte)) {
            return std::nullopt;
        } else if (!ended) {
            out.push_back(static_cast<char>(byte));
        }
    }
    return out;
}

// The view points into the buffer and must not outlive it. Without a NUL the text ends where the
// buffer does.
std::string_view RawAt(std::span<const std::uint8_t> d, std::uint32_t offset) {
    if (offset == 0 || offset >= d.size()) return {};
    auto rest = d.subspan(offset);
    auto nul = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    return {reinterpret_cast<const char*>(rest.data()), static_cast<std::size_t>(nul - rest.begin())};
}

// Little-endian, unchecked: the caller makes sure that four bytes exist at `at`.
void PutField(std::vector<std::uint8_t>& d, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::uint32_t DescriptorField(std::span<const std::uint8_t> d, std::size_t at) {
    if (at + 4 > d.size()) return 0;
    return ReadU32(d, at);
}

std::string DescriptorText(std::span<const std::uint8_t> descriptor, std::uint32_t offset, bool swap) {
    std::string_view raw = RawAt(descriptor, offset);
    if (raw.empty()) return {};
    std::string text;
    // Hexadecimal goes first, yet plain digits survive when they decode to control characters:
    // "1234" would start with byte 0x12, so it is copied as it stands.
    if (auto hex = DecodeHex(raw)) {
        text = std::move(*hex);
    } else {
        if (!std::all_of(raw.begin(), raw.end(), [](char c) { return IsAsciiPrintable(static_cast<unsigned char>(c)); }))
            return {};
        text.assign(raw);
    }
    // Swapping comes before trimming because padding moves with its pair: "BA C" becomes "ABC ",
    // then "ABC". An odd last character stays put.
    if (swap)
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) std::swap(text[i], text[i + 1]);
    return TrimBlanks(text);
}

std::optional<std::string> RawDescriptorText(std::span<const std::uint8_t> descriptor, std::uint32_t offset) {
    // Checked here as well, to tell an absent text from an empty one.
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
        // The offset is the size before appending: the first text lands at 36, and after a
        // three-letter one the next lands at 40.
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
    // Written last, once all texts are in.
    PutField(d, 4, static_cast<std::uint32_t>(d.size()));  // Size
    return d;
}

std::string SerialInDriverForm(std::string_view serial) {
    // "ABC" becomes "BAC", then "424143"; an odd last byte keeps its place in both directions.
    std::string swapped(serial);
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    std::string hex;
    hex.reserve(swapped.size() * 2);
    for (const char c : swapped) base::AppendHexByte(hex, static_cast<std::uint8_t>(c));
    return hex;
}

}  // namespace bw::platform
