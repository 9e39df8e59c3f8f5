// The computer line, the board line, the socket sentence, the memory-slot text and the memory
// capacity and error-correction lines.
#include <exception>
#include <string>

#include "report/section_support.h"
#include "report/sections.h"
#include "report/text.h"
#include "report/vocabulary.h"

namespace bw::report {
namespace {

// Processor upgrade codes whose texts name a socket or slot.
constexpr unsigned kFirstSocketCode = 3, kLastSocketCode = 42;

// Appends the words of text that the keep test lets through, one blank after every word but the
// last, also after a word that is dropped.
template <class Keep>
std::string KeptWords(std::string_view text, Keep keep) {
    // SplitWords leaves its words in the shared WordList() and returns their count, so the keep
    // test must not split another text while this loop is indexing the list.
    const int n = SplitWords(text);
    std::string out;
    for (int i = 0; i < n; ++i) {
        const std::string& word = WordList()[static_cast<std::size_t>(i)];
        if (keep(LowerAscii(word))) out += word;
        // Dropping B from "A B C" leaves two blanks between A and C, and dropping the last word
        // leaves a blank at the end, so callers have to allow for surplus blanks.
        if (i != n - 1) out += ' ';
    }
    return out;
}

// Joins chassis type, maker, enclosure version, model with system version, and serial. Product,
// system version and maker are compared in lower case with the parts already chosen, so that a
// name is not printed twice. The match is by substring: a short word that occurs inside a longer
// one is dropped too.
std::string ComputerLine(const smbios::TSmbiosReader& r) {
    const auto& enclosures = r.EnclosureInfo();
    const std::string chassis_type = enclosures.empty() ? std::string() : Trim(enclosures[0].ChassisTypeText());
    const std::string chassis = !chassis_type.empty() && !IsPlaceholder(chassis_type, {"none", "ille", "n/a", "avail"})
                                    ? chassis_type + " "
                                    : std::string();
    const std::string enc_version = enclosures.empty() ? std::string() : Trim(enclosures[0].VersionText());
    const std::string encver =
        !enc_version.empty() && !IsPlaceholder(enc_version, {"none", "oduc", "ille", "n/a", "avail"}) ? enc_version
                                                                                                       : std::string();
    const std::string encver_lower = LowerAscii(encver);
    const auto& sys = r.SysInfo();

    std::string line;
    // The line is declared outside the try block so that its finished parts survive an exception.
    // The first assignment comes only after the maker tests, so an earlier error leaves nothing
    // but the line break.
    try {
        std::string model;
        const std::string product = Trim(sys.ProductNameText());
        if (!product.empty() && !IsPlaceholder(product, {"oduc", "ille", "n/a"}))
            model = Trim(KeptWords(product, [&](const std::string& w) { return !Contains(encver_lower, w); }));

        std::string version = Trim(sys.VersionText());
        if (version.empty() || IsPlaceholder(version, {"oduc", "ille", "n/a"})) version.clear();
        const std::string model_lower = LowerAscii(model);
        // The system version gives way to both the enclosure version and the model, which is why
        // the model must be settled first.
        const std::string sysver = KeptWords(version, [&](const std::string& w) {
            return !Contains(encver_lower, w) && !Contains(model_lower, w);
        });
        WordList().clear();
        // A version of two words that were both dropped comes back as a single blank, which must
        // not be added to the model.
        if (!sysver.empty() && sysver != " " && !Contains(sysver, "n/a")) model += " " + sysver;

        std::string maker = LowerAscii(Trim(sys.ManufacturerText()));
        const std::string full_model_lower = LowerAscii(model);
        // The general test below looks for the maker's full name in the model and would not
        // recognise the short form "hp", so this pair is handled separately.
        if (Contains(maker, "hewlett-packard") && Contains(full_model_lower, "hp")) maker.clear();
        // The lower-case maker serves only for these tests; the printed text is fetched again in
        // its original case.
        if (!maker.empty() && !IsPlaceholder(maker, {"anuf", "none", "oduc", "ille"}) &&
            !Contains(encver_lower, maker) && !Contains(full_model_lower, maker))
            line = chassis + Trim(sys.ManufacturerText());
        else
            line = chassis;

        if (!encver.empty()) line += " " + encver;
        if (!model.empty()) line += " " + model;

        const std::string serial = Trim(sys.SerialNumberText());
        const std::string serial_lower = LowerAscii(serial);
        if (!serial.empty() && serial_lower != "none" && !IsPlaceholder(serial, {"ille", "n/a", "eria", "..."}))
            line += "; s/n " + serial + ".";
    } catch (const std::exception&) {
        // The line keeps what it held when the error came.
    }
    return line + "\r\n";
}

std::string BoardLine(const smbios::TSmbiosReader& r) {
    if (!r.HasBaseBoardInfo()) return {};
    const auto& b = r.BaseBoardInfo()[0];
    std::string mf(b.ManufacturerText());
    std::string prod = LowerAscii(Trim(b.ProductText()));
    if (Contains(prod, "none") || Contains(prod, "avail")) prod.clear();
    // The product is still in lower case here, as this comparison needs. If the maker is not part
    // of it, the branch below restores the original spelling and puts a blank in front.
    if (!mf.empty() && Contains(prod, LowerAscii(mf)))
        mf.clear();  // the product names the maker already; it stays in lower case
    else if (!prod.empty())
        prod = std::string(" ").append(Trim(b.ProductText()));

    const std::string serial = Trim(b.SerialNumberText());
    const std::string ser = !serial.empty() && !IsPlaceholder(serial, {"none", "n/a", "eria"}) ? "; s/n " + serial
                                                                                               : std::string();
    const std::string version = Trim(b.VersionText());
    const std::string ver = IsPlaceholder(version, {"none", "avail", "n/a"}) ? std::string() : " " + version;
    return std::string(Say(Word::BoardLabel)) + mf + prod + ver + ser + "." + "\r\n";
}

std::string SlotText(const smbios::TSmbiosReader& r) {
    if (!r.HasMemoryControllerInfo()) return {};
    const auto& c = r.MemoryControllerInfo()[0];
    // The table value is an exponent of two in megabytes: 12 gives 1 << 12 = 4096 MB. The
    // remainder keeps the shift below 32, since shifting a 32-bit value by 32 or more is
    // undefined.
    const std::uint32_t module_mb = 1u << (c.MaximumMemoryModuleSize() % 32u);
    return "\r\n" + std::string(Say(Word::MemorySlots)) + Number(c.NumberOfAssociatedMemorySlots()) + "; " +
           std::string(Say(Word::MaxModuleSize)) + Number(module_mb) + std::string(Say(Word::MB)) + ".";
}

// Chooses between the board's designation and the text of the upgrade code, or joins them as
// "designation: upgrade". Codes outside 3 to 42 count as no upgrade text. The result is empty when
// neither source gives anything usable.
std::string SocketText(const smbios::TProcessorInformation& p) {
    std::string sock(p.SocketDesignationText());
    if (Contains(LowerAscii(sock), "n/a")) sock.clear();
    const unsigned code = p.ProcessorUpgrade();
    const std::string upg =
        code >= kFirstSocketCode && code <= kLastSocketCode ? std::string(p.ProcessorUpgradeText()) : std::string();
    // A designation containing "CPU" labels the processor rather than its socket, so the upgrade
    // text replaces it, even when that text is empty.
    if (Contains(sock, "CPU")) return upg;
    if (sock == upg) return upg;
    if (upg.empty()) return sock;
    if (sock.empty()) return upg;
    if (Contains(LowerAscii(sock), "one") || Contains(sock, "cket")) return sock;
    return sock + ": " + upg;
}

std::string SocketSentence(const smbios::TProcessorInformation& p) {
    const std::string socket = SocketText(p);
    const std::string speed = Number(p.MaxSpeed()) + std::string(Say(Word::MHz));
    // The Russian sentence names the speed before the socket and the other one the socket before
    // the speed, so the intro and middle texts fit only their own order.
    if (UseRussian())
        return std::string(Say(Word::SocketIntro)) + speed + std::string(Say(Word::SocketMiddle)) + socket + ".";
    return std::string(Say(Word::SocketIntro)) + socket + std::string(Say(Word::SocketMiddle)) + speed + ".";
}

std::string CapacityLines(const smbios::TSmbiosReader& r) {
    if (!r.HasPhysicalMemoryArrayInfo() || r.MemoryDeviceInfo().empty()) return {};
    const auto& d0 = r.MemoryDeviceInfo()[0];
    const auto* array = d0.PhysicalMemoryArray();
    // The array is reached through the first memory device's link; a zero handle or a missing
    // record means there is no capacity to report.
    if (d0.PhysicalMemoryArrayHandle() == 0 || !array) return {};
    const std::uint32_t cap = array->MaximumCapacity();
    // The capacity is in kilobytes, and fractions are cut off: 524288 has no whole gigabyte and
    // prints as 512 MB, while 33554432 prints as 32 GB.
    const std::string size = (cap >> 20) == 0 ? Number(cap >> 10) + std::string(Say(Word::MB))
                                              : Number(cap >> 20) + std::string(Say(Word::GB));
    std::string ecc(array->ErrorCorrectionText());
    if (UseRussian() && LowerAscii(Trim(ecc)) == "none") ecc = std::string(Say(Word::CorrectionNone));
    return std::string(Say(Word::MaxCapacity)) + size + ".\r\n" + std::string(Say(Word::ErrorCorrection)) + ecc +
           ".\r\n";
}

}  // namespace

void ComposeComputerAndBoard(ReportContext& ctx) {
    const auto& r = Smbios(ctx);
    ctx.report += ComputerLine(r);
    const std::string board = BoardLine(r);
    const std::string slots = SlotText(r);
    // Board and slot texts are printed only around the socket sentence, so without a processor
    // record the section ends after the computer line, and the capacity lines are left out as
    // well.
    if (!r.HasProcessorInfo()) return;
    ctx.report += board + SocketSentence(r.ProcessorInfo()[0]) + slots + "\r\n";
    ctx.report += CapacityLines(r);
}

}  // namespace bw::report
