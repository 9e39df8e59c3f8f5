// The computer section in words: the computer line, the board line, the socket sentence, the
// memory-slot text and the memory capacity and error-correction lines.
#include <string>

#include "report/render.h"
#include "report/text.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

// Each part carries its own separator, so absent parts leave no stray punctuation. Chassis
// "Desktop", manufacturer "Maker", product "X1" and serial "42" give "Desktop Maker X1; s/n 42.";
// the full stop comes only with the serial. The line break is written even when all parts are
// absent.
std::string ComputerLine(const ComputerLineFacts& f) {
    std::string line;
    if (f.chassis_type) line += *f.chassis_type + " ";
    if (f.manufacturer) line += *f.manufacturer;
    if (f.enclosure_version) line += " " + *f.enclosure_version;
    // A version without a product leaves two blanks before it, which the report-wide space
    // collapse reduces to one.
    const std::string model = f.product.value_or("") + (f.version ? " " + *f.version : std::string());
    if (!model.empty()) line += " " + model;
    if (f.serial) line += "; s/n " + *f.serial + ".";
    return line + "\r\n";
}

std::string BoardLine(const BoardFacts& b, bool russian) {
    std::string line(Say(Word::BoardLabel, russian));
    line += b.manufacturer;
    if (b.product) line += (b.product_names_maker ? "" : " ") + *b.product;
    if (b.version) line += " " + *b.version;
    if (b.serial) line += "; s/n " + *b.serial;
    return line + "." + "\r\n";
}

std::string SocketSentence(const SocketFacts& s, bool russian) {
    std::string socket;
    // Both texts give "designation: upgrade", one stands alone, and neither leaves the socket
    // empty.
    if (s.designation && s.upgrade) socket = *s.designation + ": " + *s.upgrade;
    else socket = s.designation.value_or(s.upgrade.value_or(""));
    const std::string speed = Number(s.max_speed_mhz) + std::string(Say(Word::MHz, russian));
    const std::string intro(Say(Word::SocketIntro, russian)), middle(Say(Word::SocketMiddle, russian));
    // The Russian sentence names the speed first and the socket last, the reverse of the English
    // order.
    if (russian) return intro + speed + middle + socket + ".";
    return intro + socket + middle + speed + ".";
}

std::string SlotText(const MemorySlotsFacts& m, bool russian) {
    return "\r\n" + std::string(Say(Word::MemorySlots, russian)) + Number(m.slots) + "; " +
           std::string(Say(Word::MaxModuleSize, russian)) + Number(m.max_module_mb) +
           std::string(Say(Word::MB, russian)) + ".";
}

std::string CapacityLines(const MemoryCapacityFacts& c, bool russian) {
    const std::uint32_t cap = c.max_capacity_kb;
    // Shifts drop fractions: 524,288 KB is below one GB and prints as 512 MB, while 1,572,864 KB
    // prints as 1 GB.
    const std::string size = (cap >> 20) == 0 ? Number(cap >> 10) + std::string(Say(Word::MB, russian))
                                              : Number(cap >> 20) + std::string(Say(Word::GB, russian));
    std::string ecc = c.error_correction;
    // Only "none", in any letter case, is translated; other texts pass through unchanged.
    if (russian && LowerAscii(Trim(ecc)) == "none") ecc = std::string(Say(Word::CorrectionNone, russian));
    return std::string(Say(Word::MaxCapacity, russian)) + size + ".\r\n" +
           std::string(Say(Word::ErrorCorrection, russian)) + ecc + ".\r\n";
}

}  // namespace

void RenderComputerName(std::string& out, const std::string& computer_name, const TextStyle& style) {
    out += Say(Word::ComputerLabel, style.russian);
    out += computer_name;
    out += "\r\n";
}

void RenderComputer(std::string& out, const ComputerFacts& facts, const TextStyle& style) {
    out += ComputerLine(facts.line);
    // Without a socket the section ends here, even if board, slot or capacity facts are set.
    if (!facts.socket) return;
    if (facts.board) out += BoardLine(*facts.board, style.russian);
    out += SocketSentence(*facts.socket, style.russian);
    if (facts.memory_slots) out += SlotText(*facts.memory_slots, style.russian);
    // Ends the socket sentence or the slot text, neither of which writes its own final break.
    out += "\r\n";
    if (facts.capacity) out += CapacityLines(*facts.capacity, style.russian);
}

}  // namespace bw::report
