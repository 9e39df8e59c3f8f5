// The computer section in words: the computer line, the board line, the socket sentence, the
// memory-slot text and the memory capacity and error-correction lines.
#include <string>

#include "report/render.h"
#include "report/text.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

// The error correction code whose text is "None".
constexpr std::uint8_t kCorrectionNone = 3;

// The words with a blank between each two; a dropped word leaves its blank.
std::string Joined(const std::vector<std::optional<std::string>>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The blank depends on the position and not on the word: "A", none, "B" gives "A", two
        // blanks and "B".
        if (i != 0) out += ' ';
        if (words[i]) out += *words[i];
    }
    return out;
}

std::string ComputerLine(const ComputerLineFacts& f) {
    std::string line;
    if (f.chassis_type) line += *f.chassis_type + " ";
    if (f.manufacturer) line += *f.manufacturer;
    if (f.enclosure_version) line += " " + *f.enclosure_version;
    // Product and version are joined first so that one test covers both: with neither, no stray
    // blank is added. With a version alone the model starts with a blank, and the line gets two.
    const std::string model = f.product.value_or("") + (f.version ? " " + Joined(*f.version) : std::string());
    if (!model.empty()) line += " " + model;
    // The full stop belongs to the serial number: a line without one ends with no stop.
    if (f.serial) line += "; s/n " + *f.serial + ".";
    return line + "\r\n";
}

std::string BoardLine(const BoardFacts& b, bool russian) {
    std::string line(Say(Word::BoardLabel, russian));
    line += b.manufacturer;
    // When the product's name carries on the maker's, it follows without a blank and in the lower
    // case BoardProduct gives it: maker "Abc" and product "DEF" read "Abcdef".
    if (const auto product = BoardProduct(b)) line += (b.product_names_maker ? "" : " ") + *product;
    if (b.version) line += " " + *b.version;
    if (b.serial) line += "; s/n " + *b.serial;
    return line + "." + "\r\n";
}

std::string SocketSentence(const SocketFacts& s, bool russian) {
    const std::string socket = SocketName(s);
    const std::string speed = Number(s.max_speed_mhz) + std::string(Say(Word::MHz, russian));
    const std::string intro(Say(Word::SocketIntro, russian)), middle(Say(Word::SocketMiddle, russian));
    if (russian) return intro + speed + middle + socket + ".";
    return intro + socket + middle + speed + ".";
}

std::string SlotText(const MemorySlotsFacts& m, bool russian) {
    // Starts with the break that SocketSentence leaves out; RenderComputer then ends whichever of
    // the two came last.
    return "\r\n" + std::string(Say(Word::MemorySlots, russian)) + Number(m.slots) + "; " +
           std::string(Say(Word::MaxModuleSize, russian)) + Number(m.max_module_mb) +
           std::string(Say(Word::MB, russian)) + ".";
}

std::string CapacityLines(const MemoryCapacityFacts& c, bool russian) {
    const std::uint32_t cap = c.max_capacity_kb;
    // The capacity is in kilobytes, so a shift by 10 gives megabytes and by 20 gigabytes,
    // fractions dropped: 524,288 is 512 MB, 16,777,216 is 16 GB and 1,572,864 is 1 GB.
    const std::string size = (cap >> 20) == 0 ? Number(cap >> 10) + std::string(Say(Word::MB, russian))
                                              : Number(cap >> 20) + std::string(Say(Word::GB, russian));
    // Just this one text has a Russian wording here; other codes keep the text from the facts in
    // both languages.
    const std::string ecc = russian && c.error_correction_code == kCorrectionNone
                                ? std::string(Say(Word::CorrectionNone, russian))
                                : c.error_correction;
    return std::string(Say(Word::MaxCapacity, russian)) + size + ".\r\n" +
           std::string(Say(Word::ErrorCorrection, russian)) + ecc + ".\r\n";
}

}  // namespace

// With one of the two absent the other stands alone without the colon; with both absent the name
// is empty.
std::string SocketName(const SocketFacts& s) {
    if (s.designation && s.upgrade) return *s.designation + ": " + *s.upgrade;
    return s.designation.value_or(s.upgrade.value_or(""));
}

std::optional<std::string> BoardProduct(const BoardFacts& b) {
    if (!b.product) return std::nullopt;
    return b.product_names_maker ? LowerAscii(*b.product) : *b.product;
}

void RenderComputerName(std::string& bytes, const platform::MachineText& computer_name, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    out += Say(Word::ComputerLabel, style.russian);
    out += computer_name;
    out += "\r\n";
}

void RenderComputer(std::string& bytes, const ComputerFacts& facts, const TextStyle& style) {
    ReportText out = TextOf(bytes, style);
    out += ComputerLine(facts.line);
    // Without platform facts the section is the computer line alone; the board, socket and memory
    // text all hang on them.
    if (!facts.platform) return;
    const PlatformFacts& p = *facts.platform;
    if (p.board) out += BoardLine(*p.board, style.russian);
    out += SocketSentence(p.socket, style.russian);
    if (p.memory_slots) out += SlotText(*p.memory_slots, style.russian);
    out += "\r\n";
    if (p.capacity) out += CapacityLines(*p.capacity, style.russian);
}

}  // namespace bw::report
