#include "platform/snapshot/cpuid_dump.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "base/hex.h"

namespace bw::snapshot {
namespace {

// The carriage return counts as a blank so that lines ending in CR LF still pass: the parse splits
// at the line feed alone, and "CPU 0:\r" must read as a header with nothing after it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Each byte's digit value, -1 for no digit: a dump is some forty digits a line, read one by one.
constexpr auto kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    for (std::size_t b = 0; b < values.size(); ++b)
        values[b] = static_cast<std::int8_t>(base::HexDigitValue(static_cast<char>(b)));
    return values;
}();

int HexValue(char c) { return kHexValues[static_cast<unsigned char>(c)]; }

// A cursor over one line.
struct Cursor {
    std::string_view s;
    std::size_t i = 0;

    void SkipBlanks() {
        while (i < s.size() && IsBlank(s[i])) ++i;
    }
    // Moves only on a match, so a caller can try another word at the same place or ignore the
    // result for an optional one. The position never passes the end of the line, which substr
    // needs, as it throws beyond it.
    bool Take(std::string_view word) {
        if (s.substr(i, word.size()) != word) return false;
        i += word.size();
        return true;
    }
    // One to eight hexadecimal digits, not followed by another one.
    std::optional<std::uint32_t> Hex() {
        std::uint32_t value = 0;
        std::size_t n = 0;
        while (i < s.size() && HexValue(s[i]) >= 0) {
            // Eight digits fill the 32 bits; a ninth would push the highest ones out, so the whole
            // number is refused.
            if (++n > 8) return std::nullopt;
            value = value << 4 | static_cast<std::uint32_t>(HexValue(s[i]));
            ++i;
        }
        if (n == 0) return std::nullopt;
        return value;
    }
    std::optional<std::uint32_t> Decimal() {
        std::uint64_t value = 0;
        std::size_t n = 0;
        while (i < s.size() && IsDigit(s[i])) {
            // Ten digits stay below 10^10, which 64 bits hold, so the range check below sees the
            // true value: 4294967295 passes, 4294967296 does not.
            if (++n > 10) return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(s[i] - '0');
            ++i;
        }
        if (n == 0 || value > 0xFFFFFFFFULL) return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }
};

struct Entry {
    std::uint32_t leaf;
    platform::CpuidRegisters regs;
};

// "CPUID 80000002: EAX-EBX-ECX-EDX", the colon optional, blanks or tabs around it.
std::optional<Entry> ParseCpuidLine(std::string_view line) {
    Cursor c{line};
    c.SkipBlanks();
    if (!c.Take("CPUID")) return std::nullopt;
    // The blank is required, so "CPUID80000002" is no register line.
    if (c.i >= line.size() || !IsBlank(line[c.i])) return std::nullopt;
    c.SkipBlanks();
    const auto leaf = c.Hex();
    if (!leaf) return std::nullopt;
    c.SkipBlanks();
    c.Take(":");
    c.SkipBlanks();
    std::array<std::uint32_t, 4> r{};
    for (std::size_t k = 0; k < 4; ++k) {
        // The dashes must touch the digits on both sides. Text after the fourth register is not
        // looked at.
        if (k != 0 && !c.Take("-")) return std::nullopt;
        const auto v = c.Hex();
        if (!v) return std::nullopt;
        r[k] = *v;
    }
    return Entry{*leaf, {r[0], r[1], r[2], r[3]}};
}

// "basic_cpuid[i]=EAX EBX ECX EDX" and "ext_cpuid[i]=…" (leaf 0x80000000 + i).
std::optional<Entry> ParseArrayFormLine(std::string_view line) {
    Cursor c{line};
    c.SkipBlanks();
    std::uint32_t base = 0;
    if (c.Take("basic_cpuid[")) base = 0;
    else if (c.Take("ext_cpuid[")) base = 0x80000000U;
    else return std::nullopt;
    const auto index = c.Decimal();
    if (!index || !c.Take("]=")) return std::nullopt;
    // 0x80000000 + 0x7FFFFFFF is 0xFFFFFFFF, the last leaf there is; a larger index would wrap
    // round into the basic leaves.
    if (base != 0 && *index > 0x7FFFFFFFU) return std::nullopt;
    std::array<std::uint32_t, 4> r{};
    for (std::size_t k = 0; k < 4; ++k) {
        if (k != 0) {
            const std::size_t before = c.i;
            c.SkipBlanks();
            if (c.i == before) return std::nullopt;
        }
        const auto v = c.Hex();
        if (!v) return std::nullopt;
        r[k] = *v;
    }
    return Entry{base + *index, {r[0], r[1], r[2], r[3]}};
}

// "   0x00000004 0x01: eax=0x… ebx=0x… ecx=0x… edx=0x…": leaf, sub-leaf, the four registers.
std::optional<Entry> ParseRegisterListLine(std::string_view line) {
    Cursor c{line};
    c.SkipBlanks();
    if (!c.Take("0x")) return std::nullopt;
    const auto leaf = c.Hex();
    if (!leaf || c.i >= line.size() || !IsBlank(line[c.i])) return std::nullopt;
    c.SkipBlanks();
    // The sub-leaf must be present but is dropped, as an entry has no place for it. Where a leaf
    // is listed with several sub-leaves, the first one listed is therefore what the dump keeps.
    if (!c.Take("0x") || !c.Hex() || !c.Take(":")) return std::nullopt;
    constexpr std::array<std::string_view, 4> kNames{"eax=0x", "ebx=0x", "ecx=0x", "edx=0x"};
    std::array<std::uint32_t, 4> r{};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t before = c.i;
        c.SkipBlanks();
        if (c.i == before || !c.Take(kNames[k])) return std::nullopt;
        const auto v = c.Hex();
        if (!v) return std::nullopt;
        r[k] = *v;
    }
    return Entry{*leaf, {r[0], r[1], r[2], r[3]}};
}

// "CPU N:" or "CPU:" alone on its line, blanks around it allowed.
bool IsNumberedColonHeader(std::string_view line) {
    Cursor c{line};
    c.SkipBlanks();
    if (!c.Take("CPU")) return false;
    // Exactly one space may stand before the number, and a space without a number fails: "CPU 3:"
    // and "CPU:" are headers, "CPU0:" and "CPU :" are not.
    if (c.i < line.size() && line[c.i] == ' ') {
        ++c.i;
        if (!c.Decimal()) return false;
    }
    if (!c.Take(":")) return false;
    c.SkipBlanks();
    return c.i == line.size();
}

// A register line of any dialect read here.
std::optional<Entry> ParseRegisterLine(std::string_view line) {
    // The order is free: the forms begin with different words, so no line fits two of them.
    auto entry = ParseCpuidLine(line);
    if (!entry) entry = ParseArrayFormLine(line);
    if (!entry) entry = ParseRegisterListLine(line);
    return entry;
}

// "Logical CPU #N", "CPU #N" or "CPU#NNN" anywhere on the line, or a "CPU N:" line.
bool IsSectionLine(std::string_view line) {
    if (IsNumberedColonHeader(line)) return true;
    for (std::size_t at = line.find("CPU"); at != std::string_view::npos; at = line.find("CPU", at + 1)) {
        std::size_t j = at + 3;
        if (j < line.size() && line[j] == ' ') ++j;
        // Without a digit after the '#' the search moves on to the next "CPU" of the line. A
        // "CPUID ..." register line does not match here, as an 'I' stands where the '#' would.
        if (j + 1 < line.size() && line[j] == '#' && IsDigit(line[j + 1])) return true;
    }
    return false;
}

}  // namespace

CpuidDump ParseCpuidDump(std::string_view text, DumpReach reach) {
    CpuidDump dump;
    bool implicit = false;  // lines before any section line open processor 0 on their own
    bool beyond = false;    // past the reach: only counting sections and looking for registers
    std::size_t start = 0;
    // The last line needs no line feed: its end is then the text's size, and start moves one past
    // that, which ends the loop. Empty text gives one empty line, which is ignored.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;

        if (beyond) {
            // When the rest is counted, the scan runs to the end of the text; otherwise it stops
            // at the first register line, since nothing else is left to learn.
            if (reach.count_the_rest && IsSectionLine(line)) ++dump.sections;
            else if (!dump.registers && ParseRegisterLine(line)) dump.registers = true;
            if (!reach.count_the_rest && dump.registers) break;
            continue;
        }
        if (IsSectionLine(line)) {
            // Registers, then "CPU #0", then more registers make one section, not two. A leaf the
            // preamble already gave keeps the preamble's values.
            if (implicit) {
                implicit = false;  // the first header takes over the preamble's section
                continue;
            }
            ++dump.sections;
            // The section that crosses the limit is counted but not kept: with a reach of 1, the
            // second header makes the count 2 while one map is held.
            if (dump.processors.size() >= reach.sections) {
                beyond = true;
                if (!reach.count_the_rest && dump.registers) break;
                continue;
            }
            dump.processors.emplace_back();
            continue;
        }
        const auto entry = ParseRegisterLine(line);
        if (!entry) continue;
        if (dump.processors.empty()) {
            dump.processors.emplace_back();
            ++dump.sections;
            implicit = true;
        }
        dump.registers = true;
        dump.processors.back().emplace(entry->leaf, entry->regs);  // the first line of a leaf counts
    }
    return dump;
}

// The parse sets the flag even for register lines past its reach, whose maps are not kept; the
// walk over the maps answers for a dump filled in some other way.
bool HoldsRegisters(const CpuidDump& dump) {
    return dump.registers ||
           std::any_of(dump.processors.begin(), dump.processors.end(), [](const auto& leaves) { return !leaves.empty(); });
}

// Sections are numbered by their position, not by the number their header once had, and leaves
// come out in ascending order. Sections that were only counted are not written. The longest line
// takes 52 characters, so the buffer of 64 holds it with its zero byte.
std::string WriteCpuidDump(const CpuidDump& dump) {
    std::string out;
    std::array<char, 64> buffer{};
    for (std::size_t p = 0; p < dump.processors.size(); ++p) {
        std::snprintf(buffer.data(), buffer.size(), "CPU #%zu\n", p);
        out += buffer.data();
        for (const auto& [leaf, r] : dump.processors[p]) {
            std::snprintf(buffer.data(), buffer.size(), "CPUID %08X: %08X-%08X-%08X-%08X\n", leaf, r.eax, r.ebx, r.ecx,
                          r.edx);
            out += buffer.data();
        }
    }
    return out;
}

}  // namespace bw::snapshot
