#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "cpu/facade.h"
#include "platform/backends.h"
#include "platform/null_backends.h"
#include "platform/snapshot/replay.h"
#include "report/listings.h"

namespace bw::cpu {
namespace {

class RussianLocale final : public platform::NullSystemInfo {
public:
    platform::LocaleFormat UserLocaleFormat() override { return {"dd.MM.yyyy", ",", "\xA0"}; }
};

// The heading lines of a listing ("Processors: 7", "Processors 0–2:", …), in order.
std::vector<std::string> Headings(const std::string& listing) {
    std::vector<std::string> headings;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Processor", 0) == 0) headings.push_back(line);
    return headings;
}

std::unique_ptr<platform::PlatformHolder> PlatformOver(const snapshot::Machine& m) {
    platform::Backends b = platform::InertBackends();
    b.system = std::make_unique<RussianLocale>();
    b.cpu = snapshot::MakeCpuReplay(m);
    return platform::HoldBackends(std::move(b));
}

TEST(CpuListing, OneBlockPerProcessorWithEveryAnswer) {
    snapshot::Machine m;
    // An AMD K7 whose brand leaves are missing from the dump, then one with a short brand text.
    m.cpuid_txt =
        "CPU #0\n"
        "CPUID 00000000: 00000001-68747541-444D4163-69746E65\n"
        "CPUID 00000001: 00000681-00000000-00000000-0383FBFF\n"
        "CPUID 80000000: 80000006-00000000-00000000-00000000\n"
        "CPUID 80000001: 00000781-00000000-00000000-C1C3FBFF\n"
        "CPUID 80000005: 00000000-00000000-40020140-40020140\n"
        "CPUID 80000006: 00000000-00000000-01008140-00000000\n"
        "CPU #1\n"
        "CPUID 00000000: 00000000-756E6547-6C65746E-49656E69\n"
        "CPUID 80000000: 80000004-00000000-00000000-00000000\n"
        "CPUID 80000002: 20202020-6C65746E-00000000-00000000\n";
    m.json.processors = snapshot::ProcessorsRecord{2, 1467.6};
    const auto holder = PlatformOver(m);
    const std::string text = report::CpuListing(holder->Get());

    const auto block1 = text.find("Processor 1:\n");
    ASSERT_NE(text.find("Processor 0:\n"), std::string::npos);
    ASSERT_NE(block1, std::string::npos);
    const std::string first = text.substr(0, block1), second = text.substr(block1);
    for (const char* line : {
             "Processors: 2\n",
             "  Vendor: AuthenticAMD (Advanced Micro Devices), code 3\n",
             "  Signature: x86 Family 6 Model 8 Stepping 1, $00000681, type 0\n",
             "  Name:  (brand text)\n",  // brand leaves in range but absent: empty, no table
             "    31 3DNOW   Yes  3DNow! extensions\n",
             "    28 HTT     No   Hyper-Threading technology\n",
             "    Level 1 data: 64,0 KB, line 64 bytes, 2-Way\n",  // the locale's decimal comma
             "    Level 2: 256,0 KB, line 64 bytes, 16-Way\n",     // family 6: always code 8
             // The extended leaves never tell these: unknown, not absent.
             "    Level 1 unified: not reported by this method\n",
             "    Level 3: not reported by this method\n",
             "    Trace: not reported by this method\n",
             "  Speed: raw 1467 MHz, normalised 1467 MHz (1,5 GHz), rating 1700+\n",
             "  Serial: 0000-0000-0000-0000-0000-0000 (000000000000000000000000), available No\n",
             "  Errata: division flaw No, AMD erratum No\n",
         })
        EXPECT_NE(first.find(line), std::string::npos) << line << "in\n" << first;
    EXPECT_NE(second.find("  Name: ntel (brand text)\n"), std::string::npos) << second;
    EXPECT_NE(second.find("  Standard features (leaf 1 EDX): available No, 0 features\n"), std::string::npos);
    // The descriptor bytes name every kind: what they lack is none.
    for (const char* line : {"    Level 1 unified: none\n", "    Level 3: none\n", "    Trace: none\n"})
        EXPECT_NE(second.find(line), std::string::npos) << line << "in\n" << second;
}

// The replayed processors with a time-stamp counter that runs a little faster at each measurement
// (two reads), as measurements on a real machine differ a little from one processor to the next.
class UnevenClocks final : public platform::ForwardingCpuAccess {
public:
    explicit UnevenClocks(std::unique_ptr<platform::CpuAccess> inner)
        : ForwardingCpuAccess(*inner), owned_(std::move(inner)) {}
    std::uint64_t TimeStampCounter() override {
        const std::uint64_t measurement = reads_++ / 2;
        return Inner().TimeStampCounter() / 2000 * (2000 + measurement);
    }

private:
    std::unique_ptr<platform::CpuAccess> owned_;
    std::uint64_t reads_ = 0;
};

TEST(CpuListing, ProcessorsAnsweringAlikeAreListedOnceWithTheirIndices) {
    const std::string intel =
        "CPUID 00000000: 00000001-756E6547-6C65746E-49656E69\n"
        "CPUID 00000001: 00000681-00000000-00000000-0383FBFF\n";
    const std::string amd =
        "CPUID 00000000: 00000001-68747541-444D4163-69746E65\n"
        "CPUID 00000001: 00000681-00000000-00000000-0383FBFF\n";
    snapshot::Machine m;
    // 0 to 2 and 4 to 5 alike, 3 and 6 the other kind.
    std::string dump;
    int n = 0;
    for (const std::string* section : {&intel, &intel, &intel, &amd, &intel, &intel, &amd})
        dump += "CPU #" + std::to_string(n++) + "\n" + *section;
    m.cpuid_txt = dump;
    m.json.processors = snapshot::ProcessorsRecord{7, 1467.2};
    platform::Backends b = platform::InertBackends();
    b.cpu = std::make_unique<UnevenClocks>(snapshot::MakeCpuReplay(m));
    const auto holder = platform::HoldBackends(std::move(b));

    const std::string all = report::CpuListing(holder->Get());
    const std::string one = report::CpuListing(holder->Get(), 4);
    const std::uint32_t count = report::ListedProcessorCount(holder->Get());

    EXPECT_EQ(Headings(all), (std::vector<std::string>{"Processors: 7", "Processors 0\x96" "2, 4\x96" "5:", "Processors 3, 6:"}))
        << all;
    // The raw measurement differs per processor: the group shows its range, the rest is alike.
    EXPECT_NE(all.find("  Speed: raw 1467\x96" "1470 MHz, normalised 1467 MHz"), std::string::npos) << all;
    EXPECT_NE(all.find("  Speed: raw 1469\x96" "1471 MHz, normalised 1467 MHz"), std::string::npos) << all;
    EXPECT_EQ(count, 7u);

    EXPECT_EQ(one.rfind("Processors: 7\n\nProcessor 4:\n  Vendor: GenuineIntel", 0), 0u) << one;
    EXPECT_NE(one.find("  Speed: raw 1472 MHz, normalised 1467 MHz"), std::string::npos) << one;
    EXPECT_EQ(one.find("\nProcessor", one.find("Processor 4:") + 1), std::string::npos) << one;

    // Two alike processors whose measurements differ by a single megahertz still show a range.
    snapshot::Machine pair;
    pair.cpuid_txt = "CPU #0\n" + intel + "CPU #1\n" + intel;
    pair.json.processors = snapshot::ProcessorsRecord{2, 1467.6};
    platform::Backends pb = platform::InertBackends();
    pb.cpu = std::make_unique<UnevenClocks>(snapshot::MakeCpuReplay(pair));
    const auto pair_holder = platform::HoldBackends(std::move(pb));
    const std::string both = report::CpuListing(pair_holder->Get());
    EXPECT_NE(both.find("Processors 0\x96" "1:\n"), std::string::npos) << both;
    EXPECT_NE(both.find("  Speed: raw 1467\x96" "1468 MHz, normalised 1467 MHz"), std::string::npos) << both;
}

// Processors the identification cannot pin are left out and named, never listed with the answers of
// the processor the listing runs on. Processor 31 and those from 32 up answer as another vendor, so
// a block under a wrong number shows.
TEST(CpuListing, ProcessorsBeyondThePinsAreNamedNotListed) {
    const std::string intel =
        "CPUID 00000000: 00000001-756E6547-6C65746E-49656E69\n"
        "CPUID 00000001: 00000681-00000000-00000000-0383FBFF\n";
    const std::string amd =
        "CPUID 00000000: 00000001-68747541-444D4163-69746E65\n"
        "CPUID 00000001: 00000681-00000000-00000000-0383FBFF\n";
    struct Case {
        unsigned count;
        std::vector<std::string> headings;
        std::uint32_t reachable;
    };
    const std::string left_out = " left out: the identification pins processors 0\x96" "31 only and cannot read the answers of the others";
    for (const Case& c : std::vector<Case>{
             {32, {"Processors: 32", "Processors 0\x96" "30:", "Processor 31:"}, 32},
             {33, {"Processors: 33", "Processor 32 is" + left_out, "Processors 0\x96" "30:", "Processor 31:"}, 32},
             {40, {"Processors: 40", "Processors 32\x96" "39 are" + left_out, "Processors 0\x96" "30:", "Processor 31:"}, 32},
             // The pin mask's edge: every bit of the 64-bit mask stands for a processor.
             {64, {"Processors: 64", "Processors 32\x96" "63 are" + left_out, "Processors 0\x96" "30:", "Processor 31:"}, 32},
         }) {
        snapshot::Machine m;
        std::string dump;
        for (unsigned i = 0; i < c.count; ++i) dump += "CPU #" + std::to_string(i) + "\n" + (i < 31 ? intel : amd);
        m.cpuid_txt = dump;
        m.json.processors = snapshot::ProcessorsRecord{c.count, 1000};
        const auto holder = PlatformOver(m);
        const std::string all = report::CpuListing(holder->Get());
        const std::string last = report::CpuListing(holder->Get(), 31);
        const std::uint32_t reachable = report::ReachableProcessorCount(holder->Get());

        EXPECT_EQ(Headings(all), c.headings) << c.count << " processors:\n" << all;
        EXPECT_EQ(reachable, c.reachable) << c.count;
        EXPECT_NE(last.find("Processor 31:\n  Vendor: AuthenticAMD"), std::string::npos) << last;
        EXPECT_EQ(last.find("left out"), std::string::npos) << last;
    }
}

// A replayed machine whose system refuses to run the process on some processors.
class RefusingPins final : public platform::ForwardingCpuAccess {
public:
    // `allowed`: pins of the refused processors the system grants before it starts refusing them.
    RefusingPins(std::unique_ptr<platform::CpuAccess> inner, std::uint64_t refused, int allowed = 0)
        : ForwardingCpuAccess(*inner), owned_(std::move(inner)), refused_(refused), allowed_(allowed) {}
    bool SetAffinity(std::uint64_t mask) override {
        ++pins;
        if ((mask & ~refused_) == 0 && allowed_-- <= 0) return false;
        return Inner().SetAffinity(mask);
    }
    // Visited one by one through the pins above, as a system without per-thread affinity would.
    std::vector<bool> RunTimeCriticalOn(std::span<const std::uint64_t> masks,
                                        const std::function<void(std::size_t)>& work) override {
        return CpuAccess::RunTimeCriticalOn(masks, work);
    }
    int pins = 0;

private:
    std::unique_ptr<platform::CpuAccess> owned_;
    std::uint64_t refused_;
    int allowed_;
};

TEST(CpuListing, OnePinPerProcessorAndARefusedOneIsLeftOutNotAnsweredFromElsewhere) {
    snapshot::Machine m;
    std::string dump;
    for (int n = 0; n < 4; ++n)
        dump += "CPU #" + std::to_string(n) + "\nCPUID 00000000: 00000001-756E6547-6C65746E-49656E69\n" +
                "CPUID 00000001: 0000068" + std::to_string(n) + "-00000000-00000000-0383FBFF\n";
    m.cpuid_txt = dump;
    m.json.processors = snapshot::ProcessorsRecord{4, 1467.2};
    platform::Backends b = platform::InertBackends();
    auto refusing = std::make_unique<RefusingPins>(snapshot::MakeCpuReplay(m), 0b0100);
    RefusingPins& pins = *refusing;
    b.cpu = std::move(refusing);
    const auto holder = platform::HoldBackends(std::move(b));

    const std::string all = report::CpuListing(holder->Get());
    const int pins_all = pins.pins;
    pins.pins = 0;
    const std::string refused_one = report::CpuListing(holder->Get(), 2);

    for (const char* line : {"Processor 0:\n", "Stepping 0,", "Processor 1:\n", "Stepping 1,", "Processor 3:\n",
                             "Stepping 3,", "\nProcessor 2: not listed, the system refused to run the process on it\n"})
        EXPECT_NE(all.find(line), std::string::npos) << line << " in\n" << all;
    EXPECT_EQ(all.find("Stepping 2,"), std::string::npos) << all;
    // Each processor visited once (and the mask restored); then only the refused one pins again,
    // and restores.
    EXPECT_EQ(pins_all, 5 + 2);
    EXPECT_EQ(refused_one, "Processors: 4\n\nProcessor 2: not listed, the system refused to run the process on it\n");
}

// A processor read ahead whose pin is refused only later, for a leaf not read ahead (a repeated
// one), is left out all the same: that leaf's answer would be another processor's.
TEST(CpuListing, AProcessorWhosePinIsRefusedMidwayIsLeftOut) {
    snapshot::Machine m;
    std::string dump;
    for (int n = 0; n < 2; ++n)
        dump += "CPU #" + std::to_string(n) + "\nCPUID 00000000: 00000002-756E6547-6C65746E-49656E69\n" +
                "CPUID 00000001: 0000068" + std::to_string(n) + "-00000000-00000000-0383FBFF\n" +
                "CPUID 00000002: 00000002-00000000-00000000-00000000\n";  // executed twice: never read ahead
    m.cpuid_txt = dump;
    m.json.processors = snapshot::ProcessorsRecord{2, 1467.2};
    platform::Backends b = platform::InertBackends();
    b.cpu = std::make_unique<RefusingPins>(snapshot::MakeCpuReplay(m), 0b10, 1);  // the visit to 1 is granted
    const auto holder = platform::HoldBackends(std::move(b));

    const std::string listing = report::CpuListing(holder->Get());
    EXPECT_NE(listing.find("Processor 0:\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("\nProcessor 1: not listed, the system refused to run the process on it\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("Stepping 1,"), std::string::npos) << listing;
}

}  // namespace
}  // namespace bw::cpu
