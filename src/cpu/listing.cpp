// --cpu: everything the processor facade answers, one block per logical processor.
#include <algorithm>
#include <string>

#include "cpu/facade.h"
#include "report/listings.h"

namespace bw::report {
namespace {

using namespace bw::cpu;

// Brand texts may hold NULs and control characters; the listing shows them as dots.
std::string Printable(std::string_view text) {
    std::string out(text);
    // The cast matters where plain char is signed: byte 0xE9 would be -23 there and become a dot,
    // while as unsigned it is 233 and stays.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = '.';
    return out;
}

// The title line counts the defined slots, while each row below says whether the processor has
// that feature. For an unavailable set the count is 0, but its rows are still listed, each with
// No.
void ListSet(std::string& out, const char* title, const Ref<ICpuFeatureSet>& set) {
    out += "  " + std::string(title) + ": available " + set->Available()->YesNo() + ", " +
           set->Count()->AsText() + " features\n";
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
        const auto feature = set->Feature(bit);
        // Skips slots without a row, which all come back as the unknown feature.
        if (feature->Bit() == kNoBit) continue;
        std::string mnemonic = feature->Mnemonic();
        // Pads to seven columns, so FPU gets four spaces. The max is there because resize alone
        // would cut a longer mnemonic.
        mnemonic.resize(std::max<std::size_t>(mnemonic.size(), 7), ' ');
        out += "    " + std::string(bit < 10 ? " " : "") + std::to_string(bit) + " " + mnemonic + " " +
               (feature->Available()->Value() ? "Yes" : "No ") + "  " + feature->Description() + "\n";
    }
}

void ListCache(std::string& out, const char* title, const Ref<ICpuCache>& cache) {
    out += "    " + std::string(title) + ": ";
    // Tested first so that a missing cache gives one word and its size, line and associativity are
    // not asked for.
    if (!cache->Available()->Value()) {
        out += "none\n";
        return;
    }
    out += cache->Size()->AsSize() + ", line " + cache->LineSize()->AsText() + " bytes, " +
           cache->Associativity()->AsText() + "\n";
}

void ListProcessor(std::string& out, std::uint8_t index) {
    // Makes a new information object at each call. It is gone by the end of the statement, which
    // does no harm, because the answers taken from it refer to the facade and the index and not to
    // it.
    const auto info = [index] { return GlobalCpu().Processors(index); };
    out += "Processor " + std::to_string(index) + "\n";

    const auto vendor = info()->Vendor();
    out += "  Vendor: " + vendor->VendorId() + " (" + vendor->CompanyName() + "), code " +
           std::to_string(vendor->Vendor()) + "\n";

    const auto signature = info()->Signature();
    out += "  Signature: " + signature->AsText() + ", " + signature->Signature()->AsHex() + ", type " +
           signature->ProcessorType()->Value()->AsText() + "\n";
    out += "  Brand index: " + signature->BrandIndex()->Value()->AsText() + "\n";

    const auto name = info()->Name();
    // Both answers come from one object that chose its source when it was made, so the note in
    // brackets matches the name before it.
    out += "  Name: " + Printable(name->Name()) + (name->FromLookup()->Value() ? " (from the tables)" : " (brand text)") +
           "\n";

    const auto ranges = info()->Cpuid();
    out += "  Highest leaves: standard " + ranges->Standard()->HighestLeaf()->AsHex() + ", extended " +
           ranges->Extended()->HighestLeaf()->AsHex() + "\n";

    // One object serves all four sets, but each getter builds its set anew and so settles the
    // vendor style again.
    const auto features = info()->Features();
    ListSet(out, "Standard features (leaf 1 EDX)", features->Standard());
    ListSet(out, "Standard features (leaf 1 ECX)", features->StandardEcx());
    ListSet(out, "Extended features (leaf 80000001 EDX)", features->Extended());
    ListSet(out, "Power management (leaf 80000007 EDX)", features->PowerManagement());

    const auto cache = info()->Cache();
    out += "  Caches:\n";
    ListCache(out, "Level 1 code", cache->Level1()->Code());
    ListCache(out, "Level 1 data", cache->Level1()->Data());
    ListCache(out, "Level 1 unified", cache->Level1()->Unified());
    ListCache(out, "Level 2", cache->Level2());
    ListCache(out, "Level 3", cache->Level3());
    ListCache(out, "Trace", cache->Trace());

    const auto speed = info()->Speed();
    // Held in a local so that the test for empty and the printed text use the same answer.
    const std::string rating = speed->Rating();
    out += "  Speed: raw " + speed->RawSpeed()->AsText() + " MHz, normalised " + speed->Speed()->AsText() + " MHz (" +
           speed->Speed()->AsSpeed() + "), rating " + (rating.empty() ? "none" : rating) + "\n";

    const auto serial = info()->Serial();
    out += "  Serial: " + serial->AsText() + " (" + serial->AsHex() + "), available " + serial->Available()->YesNo() +
           "\n";

    const auto errata = info()->Errata();
    out += "  Errata: division flaw " + errata->FdivFlaw()->YesNo() + ", AMD erratum " + errata->AmdErratum()->YesNo() +
           "\n";
}

}  // namespace

std::string CpuListing(platform::Platform& platform) {
    // GlobalCpu takes no argument, so the access is bound before its first use, which is the
    // processor count below.
    BindCpuAccess(platform.cpu);
    // Set before any number is turned into text, so that the whole listing is written in one
    // format.
    SetNumberFormat(platform.system.UserLocaleFormat());
    // Processor indices are 8-bit; the pinning guard settles what indices from 32 up read.
    const std::uint32_t count = std::min<std::uint32_t>(GlobalCpu().ProcessorCount()->Count()->Value(), 256);
    // Shows the capped count: with 300 processors reported it says 256, which matches the number
    // of blocks that follow. With 0 this line is the whole listing.
    std::string out = "Processors: " + std::to_string(count) + "\n";
    // The counter is wider than the index it is cast to, since an 8-bit one would wrap from 255 to
    // 0 and never reach 256.
    for (std::uint32_t i = 0; i < count; ++i) {
        out += "\n";
        ListProcessor(out, static_cast<std::uint8_t>(i));
    }
    return out;
}

}  // namespace bw::report
