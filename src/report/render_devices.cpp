// The memory, video adapter, expansion slot, disk and battery sections in words.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "report/render.h"
#include "report/text.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

// A decimal limit: 9,999,999,999 bytes still read as 9999 MB, and 10,000,000,000 as 10 GB.
constexpr std::int64_t kGigabyteThreshold = 10'000'000'000;

std::string ModuleLine(const MemoryModuleFacts& m, bool russian) {
    std::string line = m.locator + ": " + Number(m.size_mb) + std::string(Say(Word::MB, russian));
    if (m.detail) {
        // Without a speed the separator is still needed, or the data width would run into the
        // size.
        line += m.detail->speed_mhz ? "; " + Number(*m.detail->speed_mhz) + std::string(Say(Word::MHz, russian)) + "; "
                                    : "; ";
        line += Number(m.detail->data_width_bits) + " bits; ";
    }
    if (m.manufacturer) line += *m.manufacturer + " ";
    if (m.part_number) line += *m.part_number;
    if (m.detail && m.detail->serial) line += "; s/n " + *m.detail->serial;
    return line + "." + "\r\n";
}

// The slot usage codes the Russian report translates; it leaves out any other.
constexpr std::uint8_t kUsageAvailable = 3, kUsageInUse = 4;

// The usage as the report says it: the code's text in English; in Russian the two usual ones
// translated and any other left out.
std::string SlotUsage(const SlotFacts& s, bool russian) {
    if (!russian) return std::string(s.usage);
    if (s.usage_code == kUsageAvailable) return std::string(Say(Word::SlotAvailable, true));
    if (s.usage_code == kUsageInUse) return std::string(Say(Word::SlotInUse, true));
    return {};
}

std::string SlotLine(const SlotFacts& s, bool russian) {
    std::string line = s.designation + ": ";
    // A blank follows a text only when there is one, so an empty type or width leaves no gap
    // before the usage.
    for (const std::string_view code_text : {s.type, s.bus_width}) {
        if (code_text.empty()) continue;
        line += code_text;
        line += ' ';
    }
    return line + SlotUsage(s, russian);
}

std::string Capacity(std::int64_t bytes, bool russian) {
    // Disk sizes are counted in powers of ten and cut, not rounded: 500,107,862,016 bytes give 500
    // GB. A negative size falls below the threshold and takes the megabyte branch.
    if (bytes < kGigabyteThreshold) return Number(bytes / 1'000'000) + std::string(Say(Word::MB, russian));
    return Number(bytes / 1'000'000'000) + std::string(Say(Word::GB, russian));
}

std::string BufferPiece(std::int32_t b, bool russian) {
    std::string out(Say(Word::Buffer, russian));
    out += ' ';
    // Buffers, unlike disk sizes, are counted in powers of two: 524,288 gives 512 KB and 8,388,608
    // gives 8 MB. The value is above zero, as ReportedBuffer lets nothing else through.
    if ((b >> 20) == 0) out += Number(b >> 10) + std::string(Say(Word::KB, russian));
    else out += Number(b >> 20) + std::string(Say(Word::MB, russian));
    return out;
}

}  // namespace

void RenderMemory(std::string& bytes, const MemoryFacts& facts, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    const bool ru = style.russian;
    // Absent modules and an empty list differ: without a list the total stands in, 0 when that is
    // unknown too; an empty list gets the singular heading and no lines.
    if (!facts.modules) {
        out += "\r\n\r\n" + std::string(Say(Word::MemoryTotal, ru)) + Number(facts.total_mb.value_or(0)) +
               std::string(Say(Word::MB, ru)) + "\r\n";
        return;
    }
    const Word header = facts.modules->size() > 1 ? Word::MemoryModules : Word::MemoryModule;
    out += "\r\n\r\n" + std::string(Say(header, ru)) + "\r\n";
    for (const MemoryModuleFacts& m : *facts.modules) out += ModuleLine(m, ru);
}

std::optional<std::int32_t> ReportedBuffer(std::uint64_t buffer_bytes) {
    // The upper half is dropped before the sign is looked at: 4,303,355,904 becomes 8,388,608, an
    // exact 4,294,967,296 becomes 0, and 2,147,483,648 turns negative. The last two count as no
    // buffer.
    const auto buffer = static_cast<std::int32_t>(static_cast<std::uint32_t>(buffer_bytes & 0xFFFFFFFF));
    if (buffer <= 0) return std::nullopt;
    return buffer;
}

std::optional<std::uint64_t> VideoMemoryMb(const VideoFacts& video) {
    // The shifted value is tested and not the byte count, so 1,048,575 bytes are absent rather
    // than 0 and RenderVideo leaves the whole piece out.
    if (!video.memory_bytes || (*video.memory_bytes >> 20) == 0) return std::nullopt;
    return *video.memory_bytes >> 20;
}

void RenderVideo(std::string& bytes, const VideoFacts& facts, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    const bool ru = style.russian;
    out += "\r\n" + std::string(Say(Word::VideoAdapter, ru)) + " ";
    out += facts.adapter;
    // The double blank before the unit becomes one in the report-wide space collapse.
    if (const auto mb = VideoMemoryMb(facts))
        out += "; " + std::string(Say(Word::VideoMemory, ru)) + Number(static_cast<std::int64_t>(*mb)) + " " +
               std::string(Say(Word::MB, ru));
    out += ".\r\n" + std::string(Say(Word::MaxResolution, ru)) + Number(facts.max_width) + "x" +
           Number(facts.max_height) + ".";
}

void RenderSlots(std::string& bytes, const std::vector<SlotFacts>& slots, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    // The check comes before the heading, so a machine without slots gets no section.
    if (slots.empty()) return;
    out += "\r\n\r\n" + std::string(Say(Word::SystemSlots, style.russian)) + "\r\n";
    // A table may hold a million slots: the section is measured first, so that the report grows
    // once instead of being copied at every doubling (with room for the short sections after it,
    // which would otherwise double a report that has just been filled to its size).
    constexpr std::size_t kRoomAfter = 64 * 1024;
    std::size_t section = 0;
    // The 3 is the semicolon and line break after a slot; the last has a lone full stop, so the
    // sum runs two bytes over. A line is built here and again below, which spares holding a
    // million of them.
    for (const SlotFacts& slot : slots) section += SlotLine(slot, style.russian).size() + 3;
    out.reserve(out.size() + section + kRoomAfter);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        out += SlotLine(slots[i], style.russian);
        out += i + 1 == slots.size() ? "." : ";\r\n";
    }
}

namespace {

// Writes no closing punctuation, since RenderDisks picks it by position and DiskLine wants none.
void AppendDiskLine(ReportText& line, const DiskFacts& d, const TextStyle& style) {
    line += Capacity(d.size_bytes, style.russian);
    if (const auto buffer = ReportedBuffer(d.buffer_bytes)) line += BufferPiece(*buffer, style.russian);
    line += "; ";
    if (d.vendor) {
        line += *d.vendor;
        line += " ";
    }
    line += d.product;
    if (d.firmware) {
        line += " ";
        line += *d.firmware;
    }
    if (d.serial) {
        line += "; s/n ";
        line += *d.serial;
    }
}

}  // namespace

std::string DiskLine(const DiskFacts& d, const TextStyle& style) {
    std::string bytes;
    // The wrapper writes into bytes itself, so bytes must outlive it and holds the finished line
    // on return.
    ReportText line = TextOf(bytes, style);
    AppendDiskLine(line, d, style);
    return bytes;
}

void RenderDisks(std::string& bytes, const std::vector<DiskFacts>& disks, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    const std::size_t n = disks.size();
    if (n == 0) return;
    out += "\r\n\r\n";
    out += Say(n > 1 ? Word::Disks : Word::Disk, style.russian);
    out += "\r\n";
    for (std::size_t i = 0; i < n; ++i) {
        AppendDiskLine(out, disks[i], style);
        // The last disk closes the section with a full stop and no break; the battery and BIOS
        // headings bring their own breaks.
        out += i + 1 < n ? ";\r\n" : ".";
    }
}

void RenderBattery(std::string& bytes, const BatteryFacts& facts, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    // A missing date takes its separator with it, leaving just the chemistry before the full stop.
    out += "\r\n\r\n" + std::string(Say(Word::Battery, style.russian)) + " " + facts.chemistry +
           (facts.manufacture_date ? "; " + *facts.manufacture_date : std::string()) + ".";
}

}  // namespace bw::report
