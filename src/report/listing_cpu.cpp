// --cpu: everything the processor facade answers, one block per set of logical processors that
// answer alike.
#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "cpu/facade.h"
#include "report/listings.h"

namespace bw::report {
namespace {

using namespace bw::cpu;

constexpr char kEnDash[] = "\x96";

// Brand texts may hold NULs and control characters; the listing shows them as dots.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32) c = '.';
    return out;
}

void ListSet(std::string& out, const char* title, const Ref<ICpuFeatureSet>& set) {
    out += "  " + std::string(title) + ": available " + set->Available()->YesNo() + ", " +
           set->Count()->AsText() + " features\n";
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
        const auto feature = set->Feature(bit);
        if (feature->Bit() == kNoBit) continue;
        std::string mnemonic = feature->Mnemonic();
        mnemonic.resize(std::max<std::size_t>(mnemonic.size(), 7), ' ');
        out += "    " + std::string(bit < 10 ? " " : "") + std::to_string(bit) + " " + mnemonic + " " +
               (feature->Available()->Value() ? "Yes" : "No ") + "  " + feature->Description() + "\n";
    }
}

void ListCache(std::string& out, const char* title, const Ref<ICpuCache>& cache, bool reported,
               const platform::LocaleFormat& format) {
    out += "    " + std::string(title) + ": ";
    if (!cache->Available()->Value()) {
        out += reported ? "none\n" : "not reported by this method\n";
        return;
    }
    out += cache->Size()->AsSize(format) + ", line " + cache->LineSize()->AsText() + " bytes, " +
           cache->Associativity()->AsText() + "\n";
}

// One processor's block without its heading, cut at the raw measured speed: that figure differs a
// little from processor to processor where every other answer is the same.
struct ProcessorBlock {
    std::string before_raw_speed, after_raw_speed;
    std::uint32_t raw_mhz = 0;
    std::string raw_text;
};

ProcessorBlock ListProcessor(const TCpuFacade& cpu, std::uint8_t index, const platform::LocaleFormat& format) {
    ProcessorBlock block;
    std::string out;
    const auto info = [&cpu, index] { return cpu.Processors(index); };

    const auto vendor = info()->Vendor();
    out += "  Vendor: " + vendor->VendorId() + " (" + vendor->CompanyName() + "), code " +
           std::to_string(vendor->Vendor()) + "\n";

    const auto signature = info()->Signature();
    out += "  Signature: " + signature->AsText() + ", " + signature->Signature()->AsHex() + ", type " +
           signature->ProcessorType()->Value()->AsText() + "\n";
    out += "  Brand index: " + signature->BrandIndex()->Value()->AsText() + "\n";

    const auto name = info()->Name();
    out += "  Name: " + Printable(name->Name()) + (name->FromLookup()->Value() ? " (from the tables)" : " (brand text)") +
           "\n";

    const auto ranges = info()->Cpuid();
    out += "  Highest leaves: standard " + ranges->Standard()->HighestLeaf()->AsHex() + ", extended " +
           ranges->Extended()->HighestLeaf()->AsHex() + "\n";

    const auto features = info()->Features();
    ListSet(out, "Standard features (leaf 1 EDX)", features->Standard());
    ListSet(out, "Standard features (leaf 1 ECX)", features->StandardEcx());
    ListSet(out, "Extended features (leaf 80000001 EDX)", features->Extended());
    ListSet(out, "Power management (leaf 80000007 EDX)", features->PowerManagement());

    const auto cache = info()->Cache();
    out += "  Caches:\n";
    const auto reported = [&cpu, index](std::uint8_t kind) { return CacheMethodReports(cpu, index, kind); };
    ListCache(out, "Level 1 code", cache->Level1()->Code(), reported(ckCode), format);
    ListCache(out, "Level 1 data", cache->Level1()->Data(), reported(ckData), format);
    ListCache(out, "Level 1 unified", cache->Level1()->Unified(), reported(ckUnified), format);
    ListCache(out, "Level 2", cache->Level2(), reported(ckLevel2), format);
    ListCache(out, "Level 3", cache->Level3(), reported(ckLevel3), format);
    ListCache(out, "Trace", cache->Trace(), reported(ckTrace), format);

    const auto speed = info()->Speed();
    const std::string rating = speed->Rating();
    out += "  Speed: raw ";
    block.before_raw_speed = std::move(out);
    out.clear();
    const auto raw = speed->RawSpeed();
    block.raw_mhz = raw->Value();
    block.raw_text = raw->AsText();
    out += " MHz, normalised " + speed->Speed()->AsText() + " MHz (" + speed->Speed()->AsSpeed(format) + "), rating " +
           (rating.empty() ? "none" : rating) + "\n";

    const auto serial = info()->Serial();
    out += "  Serial: " + serial->AsText() + " (" + serial->AsHex() + "), available " + serial->Available()->YesNo() +
           "\n";

    const auto errata = info()->Errata();
    out += "  Errata: division flaw " + errata->FdivFlaw()->YesNo() + ", AMD erratum " + errata->AmdErratum()->YesNo() +
           "\n";
    block.after_raw_speed = std::move(out);
    return block;
}

// "0\x9615", "0\x963, 8\x9611", "5": runs of indices joined by an en dash (the same byte in
// Windows-1252 and Windows-1251, the listing's code pages).
std::string IndexRanges(const std::vector<std::uint32_t>& indices) {
    std::string out;
    for (std::size_t i = 0; i < indices.size();) {
        std::size_t j = i;
        while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(indices[i]);
        if (j > i) out += kEnDash + std::to_string(indices[j]);
        i = j + 1;
    }
    return out;
}

// The processors the operating system reports; the listing reaches the first kPinnableProcessors.
std::uint32_t ListedCount(const TCpuFacade& cpu) { return std::max<std::uint32_t>(cpu.ProcessorCount()->Count()->Value(), 1); }

}  // namespace

std::uint32_t ListedProcessorCount(platform::Platform& platform) {
    const TCpuFacade cpu(platform.cpu);
    return ListedCount(cpu);
}

std::uint32_t ReachableProcessorCount(platform::Platform& platform) {
    return std::min(ListedProcessorCount(platform), kPinnableProcessors);
}

std::string CpuListing(platform::Platform& platform, std::optional<std::uint32_t> only) {
    // The listing asks the platform it describes; its sizes and speeds use that machine's separators.
    const TCpuFacade cpu(platform.cpu);
    const std::uint32_t count = ListedCount(cpu);
    const std::uint32_t reachable = std::min(count, kPinnableProcessors);
    const platform::LocaleFormat format = platform.system.UserLocaleFormat();
    struct Group {
        ProcessorBlock block;
        std::vector<std::uint32_t> indices;
        std::uint32_t slowest = 0, fastest = 0;
        std::string slowest_text, fastest_text;
    };
    std::vector<Group> groups;
    std::vector<std::uint8_t> listed;
    for (std::uint32_t i = 0; i < reachable; ++i)
        if (!only || *only == i) listed.push_back(static_cast<std::uint8_t>(i));
    // All processors at once, each read and its clock measured on a thread confined to it.
    ReadProcessorsTogether(cpu, listed);
    std::vector<std::uint32_t> refused;
    for (const std::uint8_t i : listed) {
        // One pin per processor for all its questions; where the system refuses it, the answers
        // would be another processor's, so that processor is left out.
        const ProcessorSessionScope session(cpu, i);
        if (session.Refused()) {
            refused.push_back(i);
            continue;
        }
        ProcessorBlock block = ListProcessor(cpu, i, format);
        if (session.Refused()) {  // a leaf not read ahead needed the pin after all
            refused.push_back(i);
            continue;
        }
        auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
            return g.block.before_raw_speed == block.before_raw_speed && g.block.after_raw_speed == block.after_raw_speed;
        });
        if (same == groups.end()) {
            groups.push_back({block, {}, block.raw_mhz, block.raw_mhz, block.raw_text, block.raw_text});
            same = groups.end() - 1;
        }
        same->indices.push_back(i);
        if (block.raw_mhz < same->slowest) std::tie(same->slowest, same->slowest_text) = std::tie(block.raw_mhz, block.raw_text);
        if (block.raw_mhz > same->fastest) std::tie(same->fastest, same->fastest_text) = std::tie(block.raw_mhz, block.raw_text);
    }
    std::string out = "Processors: " + std::to_string(count) + "\n";
    if (reachable < count && !only) {
        // Listed, they would show the answers of the processor the listing runs on under their numbers.
        out += count - reachable == 1 ? "Processor " + std::to_string(reachable) + " is"
                                      : "Processors " + std::to_string(reachable) + kEnDash + std::to_string(count - 1) + " are";
        out += " left out: the identification pins processors 0" + std::string(kEnDash) + std::to_string(reachable - 1) +
               " only and cannot read the answers of the others\n";
    }
    for (const Group& g : groups) {
        out += std::string("\n") + (g.indices.size() == 1 ? "Processor " : "Processors ") + IndexRanges(g.indices) +
               ":\n" + g.block.before_raw_speed + g.slowest_text;
        if (g.fastest != g.slowest) out += kEnDash + g.fastest_text;
        out += g.block.after_raw_speed;
    }
    if (!refused.empty())
        out += std::string("\n") + (refused.size() == 1 ? "Processor " : "Processors ") + IndexRanges(refused) +
               ": not listed, the system refused to run the process on " + (refused.size() == 1 ? "it" : "them") + "\n";
    return out;
}

}  // namespace bw::report
