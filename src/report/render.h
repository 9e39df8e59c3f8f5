// Rendering: the report bytes from the facts, in a language and its code page. Every word of the
// vocabulary, every separator and line break of the report is chosen here and nowhere else.
//
// The report text is one rendering of ReportFacts; another output of the same facts sits beside
// RenderReport and takes the same ReportFacts.
#pragma once
#include <string>
#include <vector>

#include "platform/system.h"
#include "report/facts.h"
#include "report/report_text.h"

namespace bw::report {

// How the facts are written.
struct TextStyle {
    bool russian = false;            // the language; the bytes are Windows-1251 for Russian, else Windows-1252
    platform::LocaleFormat locale = {};  // the described machine's short-date picture and number separators
    // UTF-8 with every character the machine gave (a terminal) instead of the language's code page
    // (the clipboard, --raw), whose texts hold only the characters it has.
    bool utf8 = false;
};

// The report's bytes `out` as the style writes into them.
ReportText TextOf(std::string& out, const TextStyle& style);

// The whole report, as it goes to the clipboard: the sections in their order, the report-wide
// space collapse before the operating-system section, no final line break.
std::string RenderReport(const ReportFacts& facts, const TextStyle& style);

// The sections; each appends its bytes to `out`.
void RenderComputerName(std::string& out, const platform::MachineText& computer_name, const TextStyle& style);
void RenderComputer(std::string& out, const ComputerFacts& facts, const TextStyle& style);
void RenderProcessor(std::string& out, const ProcessorFacts& facts, const TextStyle& style);
void RenderProcessor9x(std::string& out, const Processor9xFacts& facts, const TextStyle& style);
void RenderMemory(std::string& out, const MemoryFacts& facts, const TextStyle& style);
void RenderVideo(std::string& out, const VideoFacts& facts, const TextStyle& style);
void RenderSlots(std::string& out, const std::vector<SlotFacts>& slots, const TextStyle& style);
void RenderDisks(std::string& out, const std::vector<DiskFacts>& disks, const TextStyle& style);
void RenderBattery(std::string& out, const BatteryFacts& facts, const TextStyle& style);
void RenderBios(std::string& out, const BiosFacts& facts, const TextStyle& style);
void RenderOperatingSystem(std::string& out, const OperatingSystemFacts& facts, const TextStyle& style);

// One disk's line without its closing punctuation.
std::string DiskLine(const DiskFacts& disk, const TextStyle& style);

// How the report counts and names what the facts hold, for every renderer.
// The socket by its designation, its upgrade's text, or both.
std::string SocketName(const SocketFacts& socket);
// The board's product as the report writes it.
std::optional<std::string> BoardProduct(const BoardFacts& board);
// The disk's buffer as the report counts it: by its low 32 bits, as a signed number; absent for 0 or less.
std::optional<std::int32_t> ReportedBuffer(std::uint64_t buffer_bytes);
// The video memory in whole megabytes; absent below one.
std::optional<std::uint64_t> VideoMemoryMb(const VideoFacts& video);

}  // namespace bw::report
