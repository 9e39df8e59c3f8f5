// The computer section's facts: the computer line, the board line, the socket, the memory slots and
// the memory capacity, from the SMBIOS table.
#include <exception>
#include <string>
#include <utility>

#include "report/gather.h"
#include "report/text.h"
#include "smbios/smbios_reader.h"

namespace bw::report {
namespace {

// Processor upgrade codes whose texts name a socket or slot.
constexpr unsigned kFirstSocketCode = 3, kLastSocketCode = 42;

// The words of text that the keep test lets through, one blank after every word but the last, also
// after a word that is dropped.
template <class Keep>
std::string KeptWords(std::string_view text, Keep keep) {
    // With two words and the first dropped the result starts with a blank, " E6400"; with both
    // dropped it is a single blank. ComputerLine relies on these leftovers when it judges whether
    // a version remains.
    const std::vector<std::string> words = SplitWords(text);
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The test sees the lower-case word, but the word goes out in its recorded case.
        if (keep(LowerAscii(words[i]))) out += words[i];
        if (i + 1 != words.size()) out += ' ';
    }
    return out;
}

// The same words apart, a dropped one absent.
template <class Keep>
std::vector<std::optional<std::string>> KeptWordList(std::string_view text, Keep keep) {
    std::vector<std::optional<std::string>> words;
    // One entry per word, dropped or not, so the positions still show where KeptWords would have
    // put its blanks. The test gets a lower-case copy, so moving the word afterwards is fine.
    for (std::string& word : SplitWords(text)) {
        if (keep(LowerAscii(word))) words.emplace_back(std::move(word));
        else words.emplace_back();
    }
    return words;
}

// Turns an empty text into an absent one. It does not trim, so a caller that wants blanks ignored
// trims first.
std::optional<std::string> Present(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// Trims before testing, so a field of blanks counts as empty and is absent, just like a
// placeholder.
std::optional<std::string> Recorded(std::string_view text, std::initializer_list<std::string_view> placeholders) {
    std::string t = Trim(text);
    if (t.empty() || IsPlaceholder(t, placeholders)) return std::nullopt;
    return t;
}

// Reads the three texts independently of ComputerLine, so a word the line drops as a repetition is
// still here. If reading the product throws, the maker stays and the version is not read.
SystemTextsFacts SystemTexts(const smbios::TSystemInformation& sys) {
    SystemTextsFacts texts;
    try {
        texts.maker = Recorded(sys.ManufacturerText(), {"anuf", "none", "oduc", "ille"});
        texts.product = Recorded(sys.ProductNameText(), {"oduc", "ille", "n/a"});
        texts.version = Recorded(sys.VersionText(), {"oduc", "ille", "n/a"});
    } catch (const std::exception&) {
        // As for the line: what was read before the error stays.
    }
    return texts;
}

// Each piece is chosen against those before it: the product loses words the enclosure version has,
// the version loses words of either, and the maker goes when one of them contains it. This order
// must hold. The enclosure is read ahead of the try block, so an exception there reaches the
// caller.
ComputerLineFacts ComputerLine(const smbios::TSmbiosReader& r) {
    const auto& enclosures = r.EnclosureInfo();
    // The mask clears the top bit: 0x83 becomes 3. Without an enclosure structure the code is 0.
    const std::uint8_t chassis_code = enclosures.empty() ? 0 : static_cast<std::uint8_t>(enclosures[0].ChassisType() & 0x7F);
    const std::string chassis_type = enclosures.empty() ? std::string() : Trim(enclosures[0].ChassisTypeText());
    std::optional<std::string> chassis;
    if (!chassis_type.empty() && !IsPlaceholder(chassis_type, {"none", "ille", "n/a", "avail"})) chassis = chassis_type;
    const std::string enc_version = enclosures.empty() ? std::string() : Trim(enclosures[0].VersionText());
    // A placeholder becomes an empty text, which then removes no word from the product or version.
    const std::string encver =
        !enc_version.empty() && !IsPlaceholder(enc_version, {"none", "oduc", "ille", "n/a", "avail"}) ? enc_version
                                                                                                       : std::string();
    const std::string encver_lower = LowerAscii(encver);
    const auto& sys = r.SysInfo();

    ComputerLineFacts line;
    try {
        std::string product;
        const std::string product_text = Trim(sys.ProductNameText());
        // With enclosure version "ThinkPad T60", the product "ThinkPad 2007" becomes " 2007" and,
        // trimmed, "2007". A word is also dropped when it is only part of a longer word there.
        if (!product_text.empty() && !IsPlaceholder(product_text, {"oduc", "ille", "n/a"}))
            product = Trim(KeptWords(product_text, [&](const std::string& w) { return !Contains(encver_lower, w); }));

        std::string version_text = Trim(sys.VersionText());
        if (version_text.empty() || IsPlaceholder(version_text, {"oduc", "ille", "n/a"})) version_text.clear();
        const std::string product_lower = LowerAscii(product);
        // Shared by KeptWords and KeptWordList, so the text that is tested and the list that is
        // stored drop the same words.
        const auto keep_version_word = [&](const std::string& w) {
            return !Contains(encver_lower, w) && !Contains(product_lower, w);
        };
        // The report's test reads the kept words with the blanks of the dropped ones.
        const std::string version = KeptWords(version_text, keep_version_word);
        // A lone blank is what a two-word version leaves when both words are dropped; a single
        // dropped word leaves an empty text.
        const bool version_kept = !version.empty() && version != " " && !Contains(version, "n/a");
        const std::string model_lower = LowerAscii(version_kept ? product + " " + version : product);

        std::string maker = LowerAscii(Trim(sys.ManufacturerText()));
        // The full maker name would not be found in a model such as "HP Compaq", so the
        // abbreviation is checked separately.
        if (Contains(maker, "hewlett-packard") && Contains(model_lower, "hp")) maker.clear();
        // The line is filled only from here on: an error in the reads above leaves it all at its
        // defaults, while one in the serial number below costs only the serial.
        line.chassis_code = chassis_code;
        line.chassis_type = chassis;
        // The whole maker text must occur to be dropped: "Dell" goes with product "Dell Latitude",
        // but "Dell Inc." stays.
        if (!maker.empty() && !IsPlaceholder(maker, {"anuf", "none", "oduc", "ille"}) &&
            !Contains(encver_lower, maker) && !Contains(model_lower, maker))
            line.manufacturer = Present(Trim(sys.ManufacturerText()));
        line.enclosure_version = Present(encver);
        line.product = Present(product);
        if (version_kept) line.version = KeptWordList(version_text, keep_version_word);

        std::string serial = Trim(sys.SerialNumberText());
        const std::string serial_lower = LowerAscii(serial);
        // "none" is compared with the entire serial, apart from the placeholder fragments.
        if (!serial.empty() && serial_lower != "none" && !IsPlaceholder(serial, {"ille", "n/a", "eria", "..."}))
            line.serial = std::move(serial);
    } catch (const std::exception&) {
        // The line keeps what was known when the error came.
    }
    return line;
}

std::optional<BoardFacts> Board(const smbios::TSmbiosReader& r) {
    if (!r.HasBaseBoardInfo()) return std::nullopt;
    const auto& b = r.BaseBoardInfo()[0];
    BoardFacts board;
    board.manufacturer = std::string(b.ManufacturerText());
    const std::string product = Trim(b.ProductText());
    // Maker "ASUS" with product "ASUS P5B" leaves the maker empty, keeps the product whole and
    // sets product_names_maker. A product containing "none" or "avail" is left out, and the maker
    // then stays.
    const std::string product_lower = LowerAscii(product);
    if (Contains(product_lower, "none") || Contains(product_lower, "avail")) {
        // no product
    } else if (!board.manufacturer.empty() && Contains(product_lower, LowerAscii(board.manufacturer))) {
        board.manufacturer.clear();  // the product names the maker already
        board.product = product;
        board.product_names_maker = true;
    } else if (!product.empty()) {
        board.product = product;
    }
    const std::string serial = Trim(b.SerialNumberText());
    if (!serial.empty() && !IsPlaceholder(serial, {"none", "n/a", "eria"})) board.serial = serial;
    const std::string version = Trim(b.VersionText());
    if (!IsPlaceholder(version, {"none", "avail", "n/a"})) board.version = version;
    return board;
}

SocketFacts Socket(const smbios::TProcessorInformation& p) {
    SocketFacts socket;
    socket.max_speed_mhz = p.MaxSpeed();
    std::string sock(p.SocketDesignationText());
    // Cleared, the designation falls into the first case below, where the upgrade text stands
    // alone.
    if (Contains(LowerAscii(sock), "n/a")) sock.clear();
    const std::uint8_t code = p.ProcessorUpgrade();
    socket.upgrade_code = code;
    const std::string upg =
        code >= kFirstSocketCode && code <= kLastSocketCode ? std::string(p.ProcessorUpgradeText()) : std::string();
    // A designation such as "CPU 1" names no socket, so only the upgrade text is given; equal
    // texts are given once.
    if (Contains(sock, "CPU") || sock == upg || sock.empty()) {
        socket.upgrade = Present(upg);
    } else if (upg.empty() || Contains(LowerAscii(sock), "one") || Contains(sock, "cket")) {
        // "Socket 775" already says what the upgrade text would, so it stands alone. "cket"
        // matches with either case of the first letter.
        socket.designation = sock;
    } else {
        // Something like "U2E1" says nothing of the socket type, so both texts are kept.
        socket.designation = sock;
        socket.upgrade = upg;
    }
    return socket;
}

std::optional<MemorySlotsFacts> MemorySlots(const smbios::TSmbiosReader& r) {
    if (!r.HasMemoryControllerInfo()) return std::nullopt;
    const auto& c = r.MemoryControllerInfo()[0];
    // The exponent 10 gives 1024 MB. The remainder keeps the shift below 32, as shifting a 32-bit
    // value further is undefined.
    return MemorySlotsFacts{.slots = c.NumberOfAssociatedMemorySlots(),
                            .max_module_mb = 1u << (c.MaximumMemoryModuleSize() % 32u)};
}

std::optional<MemoryCapacityFacts> Capacity(const smbios::TSmbiosReader& r) {
    if (!r.HasPhysicalMemoryArrayInfo() || r.MemoryDeviceInfo().empty()) return std::nullopt;
    const auto& d0 = r.MemoryDeviceInfo()[0];
    // The array is reached through the first device's link, not taken as the first array in the
    // table. A zero handle or an unresolved link leaves the capacity absent.
    const auto* array = d0.PhysicalMemoryArray();
    if (d0.PhysicalMemoryArrayHandle() == 0 || !array) return std::nullopt;
    return MemoryCapacityFacts{.max_capacity_kb = array->MaximumCapacity(),
                               .error_correction_code = array->MemoryErrorCorrection(),
                               .error_correction = std::string(array->ErrorCorrectionText())};
}

}  // namespace

ComputerFacts GatherComputer(const smbios::TSmbiosReader& table) {
    ComputerFacts facts;
    facts.line = ComputerLine(table);
    facts.system = SystemTexts(table.SysInfo());
    // The rest of the section is stated only with a processor structure.
    if (!table.HasProcessorInfo()) return facts;
    // The check above guarantees the first processor structure that Socket needs; the other three
    // test for their own structures and may be absent.
    facts.platform = PlatformFacts{.socket = Socket(table.ProcessorInfo()[0]),
                                   .board = Board(table),
                                   .memory_slots = MemorySlots(table),
                                   .capacity = Capacity(table)};
    return facts;
}

}  // namespace bw::report
