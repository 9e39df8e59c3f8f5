#include "cpu/cpuid.h"

#include <stdexcept>

#include "scripted_cpu.h"

namespace bw::cpu {
namespace {

using namespace bw::testing;

class CpuidTest : public CpuTest {};

// The three highest values are what leaves 0, 0x80000000 and 0x80860000 answer in EAX. The leaf
// asked about is compared with the one that heads its range.
struct AvailabilityCase {
    std::uint32_t highest_standard, highest_extended, highest_transmeta;
    std::uint32_t leaf;
    bool available;
};

TEST_F(CpuidTest, AvailabilityFollowsTheRangeOfTheLeaf) {
    const AvailabilityCase cases[] = {
        {2, 0x80000008U, 0, 2, true},
        {2, 0x80000008U, 0, 3, false},
        {0, 0x80000008U, 0, 0, true},            // the base leaf: highest 0 is still >= 0
        {2, 0x80000008U, 0, 0x80000008U, true},  // last extended leaf
        {2, 0x80000007U, 0, 0x80000008U, false},
        {2, 0xFFFFFFFFU, 0, 0x80000009U, false}, // beyond the extended range: compared as standard
        {0xFFFFFFFFU, 0, 0, 0x80000009U, true},  // ... which only a huge standard range reaches
        {2, 0x7FFFFFFFU, 0, 0x80000000U, false}, // no extended range at all
        {2, 0x80000004U, 0, 0x80000000U, true},
        {2, 0, 0x80860007U, 0x80860007U, true},
        {2, 0, 0x80860005U, 0x80860006U, false},
        {2, 0, 0x80860007U, 0x80860008U, false}, // 0x80860008 is a standard leaf
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.leaf << " std " << c.highest_standard << " ext "
                                          << c.highest_extended);
        // Drops the leaf scripted for the previous row, which could otherwise answer for this one.
        P0().leaves.clear();
        P0().Leaf(0, c.highest_standard).Leaf(0x80000000U, c.highest_extended).Leaf(0x80860000U, c.highest_transmeta);
        // Leaf 0 heads its own range, so its EAX has to stay the highest standard leaf; 0xAAAA
        // there would move the limit under test. The line below does the same for 0x80000000.
        P0().Leaf(c.leaf == 0 ? 0 : c.leaf, c.leaf == 0 ? c.highest_standard : 0xAAAA, 0xBBBB, 0xCCCC, 0xDDDD);
        if (c.leaf == 0x80000000U) P0().Leaf(c.leaf, c.highest_extended, 0xBBBB, 0xCCCC, 0xDDDD);
        const auto read = MakeCpuid(Facade(), 0, c.leaf);
        EXPECT_EQ(read->Available()->Value(), c.available);
        // The leaf is scripted even when it is out of range, so a zero shows that the range check
        // decided: leaf 3 with highest 2 reads 0, not 0xBBBB.
        EXPECT_EQ(read->Ebx()->Value(), c.available ? 0xBBBBU : 0U);
        EXPECT_EQ(read->Edx()->Value(), c.available ? 0xDDDDU : 0U);
    }
}

// The extended range is nine leaves wide and the Transmeta range eight; a leaf just outside either
// one falls back to the standard range.
TEST_F(CpuidTest, RangeOfLeafEdges) {
    EXPECT_EQ(RangeOfLeaf(0x7FFFFFFFU), lrStandard);
    EXPECT_EQ(RangeOfLeaf(0x80000000U), lrExtended);
    EXPECT_EQ(RangeOfLeaf(0x80000008U), lrExtended);
    EXPECT_EQ(RangeOfLeaf(0x80000009U), lrStandard);
    EXPECT_EQ(RangeOfLeaf(0x80860000U), lrTransmeta);
    EXPECT_EQ(RangeOfLeaf(0x80860007U), lrTransmeta);
    EXPECT_EQ(RangeOfLeaf(0x80860008U), lrStandard);
}

TEST_F(CpuidTest, RepeatCountKeepsTheLastExecution) {
    P0().Leaf(0, 2);
    // EAX of leaf 2 carries the number of the execution, so the value read tells which execution
    // was kept. Other leaves return nullopt and keep their scripted answers, which leaf 0 needs to
    // report 2 as available.
    cpu.vary = [](std::uint32_t leaf, int nth) -> std::optional<CpuidRegisters> {
        if (leaf != 2) return std::nullopt;
        return CpuidRegisters{static_cast<std::uint32_t>(nth), 0, 0, 0};
    };
    EXPECT_EQ(MakeCpuid(Facade(), 0, 2, 2)->Eax()->Value(), 2U);
    EXPECT_EQ(cpu.executions[2], 2);
    cpu.executions.clear();
    const auto none = MakeCpuid(Facade(), 0, 2, 0);
    EXPECT_EQ(cpu.executions[2], 0);
    EXPECT_EQ(none->Eax()->Value(), 0U);
    EXPECT_EQ(none->RepeatCount(), 0);
    // A negative count behaves like zero: nothing is kept and the registers read 0.
    EXPECT_EQ(MakeCpuid(Facade(), 0, 2, -3)->Eax()->Value(), 0U);
}

TEST_F(CpuidTest, AbsentExtendedRangeReadsZero) {
    // The extended head answers 1, which is below 0x80000000, so the range is absent and its
    // highest leaf reads 0 instead of that raw 1. Leaf 0x80000002 has data, yet its text is 16
    // NULs, four for each register.
    P0().Leaf(0, 1).Leaf(0x80000000U, 0x00000001U).Leaf(0x80000002U, 1, 2, 3, 4);
    const auto extended = MakeProcessorCpuid(Facade(), 0)->Extended();
    EXPECT_FALSE(extended->Available()->Value());
    EXPECT_EQ(extended->HighestLeaf()->Value(), 0U);
    EXPECT_EQ(MakeCpuid(Facade(), 0, 0x80000002U)->AsText(), std::string(16, '\0'));
    const auto standard = MakeProcessorCpuid(Facade(), 0)->Standard();
    EXPECT_TRUE(standard->Available()->Value());
    EXPECT_EQ(standard->HighestLeaf()->Value(), 1U);
}

TEST_F(CpuidTest, ReadsRunPinnedAndRestoreTheMask) {
    cpu.Machine(4);
    cpu.mask = 0b1110;  // processor 0 not allowed before the read
    cpu.procs.resize(4);
    // Leaf 1 answers 0x100 plus the processor number, so the value read names the processor it ran
    // on: 0x102 means processor 2.
    for (unsigned p = 0; p < 4; ++p) cpu.procs[p].Leaf(0, 1).Leaf(1, 0x100 + p);
    Rebind();

    EXPECT_EQ(MakeCpuid(Facade(), 2, 1)->Eax()->Value(), 0x102U);
    EXPECT_EQ(cpu.mask, 0b1110U);
    // Outer guard, the availability check's inner guard, their restores in reverse.
    EXPECT_EQ(cpu.set_calls, (std::vector<std::uint64_t>{0b0100, 0b0100, 0b0100, 0b1110}));
    EXPECT_GE(cpu.yields, 2);
    // The leaf 0 read behind the availability check must run on processor 2 as well, since its
    // answer limits what is read there.
    for (const auto& [processor, leaf] : cpu.reads) EXPECT_EQ(processor, 2U) << leaf;
}

TEST_F(CpuidTest, IndexBeyondTheCountPinsProcessorZeroAndFrom32NothingIsPinned) {
    cpu.Machine(4);
    cpu.procs.resize(4);
    for (unsigned p = 0; p < 4; ++p) cpu.procs[p].Leaf(0, 1).Leaf(1, 0x100 + p);
    Rebind();

    EXPECT_EQ(MakeCpuid(Facade(), 5, 1)->Eax()->Value(), 0x100U);
    EXPECT_EQ(cpu.set_calls.front(), 1U);
    EXPECT_EQ(cpu.mask, 0b1111U);

    cpu.set_calls.clear();
    // With no pin the read runs where the mask leaves the thread, here processor 3, hence 0x103
    // for both index 40 and index 32.
    cpu.mask = 0b1000;  // wherever the thread happens to be
    EXPECT_EQ(MakeCpuid(Facade(), 40, 1)->Eax()->Value(), 0x103U);
    EXPECT_EQ(MakeCpuid(Facade(), 32, 1)->Eax()->Value(), 0x103U);
    EXPECT_TRUE(cpu.set_calls.empty());
}

TEST_F(CpuidTest, OneProcessorIsNeverPinned) {
    P0().Leaf(0, 1).Leaf(1, 0x6A9);
    EXPECT_FALSE(Facade().Multiprocessor());
    EXPECT_EQ(MakeCpuid(Facade(), 0, 1)->Eax()->Value(), 0x6A9U);
    EXPECT_EQ(MakeCpuid(Facade(), 3, 1)->Eax()->Value(), 0x6A9U);
    EXPECT_TRUE(cpu.set_calls.empty());
    EXPECT_EQ(cpu.yields, 0);
}

TEST_F(CpuidTest, NoSetterMeansNoPinningButTheReadGoesAhead) {
    cpu.Machine(2);
    cpu.can_set = false;
    cpu.procs.resize(2);
    cpu.procs[0].Leaf(0, 1).Leaf(1, 0x100);
    cpu.procs[1].Leaf(0, 1).Leaf(1, 0x101);
    Rebind();
    // Processor 1 was asked for, but the thread could not be moved, so processor 0 answers.
    EXPECT_EQ(MakeCpuid(Facade(), 1, 1)->Eax()->Value(), 0x100U);
    EXPECT_TRUE(cpu.set_calls.empty());
}

TEST_F(CpuidTest, UnreadableMaskIsNotReplacedByAPin) {
    // Restoring an unknown mask is impossible, so the guard leaves the affinity alone.
    cpu.Machine(2);
    cpu.mask = std::nullopt;
    Rebind();
    MakeCpuid(Facade(), 1, 0);
    EXPECT_TRUE(cpu.set_calls.empty());
}

// The inner guard must restore the outer guard's mask, not the original one; guards therefore have
// to end in the reverse order of their creation.
TEST_F(CpuidTest, GuardsNestAndEachRestoresWhatItFound) {
    cpu.Machine(8);
    Rebind();
    {
        const auto outer = MakeCpuAffinity(Facade(), 3);
        EXPECT_EQ(cpu.mask, 0b1000U);
        {
            const auto inner = MakeCpuAffinity(Facade(), 6);
            EXPECT_EQ(cpu.mask, 0b1000000U);
        }
        EXPECT_EQ(cpu.mask, 0b1000U);
    }
    EXPECT_EQ(cpu.mask, 0xFFU);
}

TEST_F(CpuidTest, ASessionPinsOnceAndExecutesEachLeafOnce) {
    cpu.Machine(4);
    cpu.mask = 0b1111;
    cpu.procs.resize(4);
    for (unsigned p = 0; p < 4; ++p) cpu.procs[p].Leaf(0, 2).Leaf(1, 0x100 + p).Leaf(2, 0x200 + p);
    Rebind();
    {
        const ProcessorSessionScope session(Facade(), 2);
        EXPECT_FALSE(session.Refused());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(MakeCpuid(Facade(), 2, 1)->Eax()->Value(), 0x102U);
            EXPECT_TRUE(MakeCpuid(Facade(), 2, 2)->Available()->Value());
        }
        // One pin for all of it, and every leaf executed once on processor 2.
        EXPECT_EQ(cpu.set_calls, (std::vector<std::uint64_t>{0b0100}));
        EXPECT_EQ(cpu.executions, (std::map<std::uint32_t, int>{{0, 1}, {1, 1}, {2, 1}}));
        // A repeated leaf still executes every time, and another processor pins for itself.
        MakeCpuid(Facade(), 2, 2, 2);
        EXPECT_EQ(cpu.executions[2], 3);
        EXPECT_EQ(MakeCpuid(Facade(), 3, 1)->Eax()->Value(), 0x103U);
        EXPECT_EQ(cpu.mask, 0b0100U);
    }
    EXPECT_EQ(cpu.mask, 0b1111U);
    std::vector<std::pair<unsigned, std::uint32_t>> elsewhere;
    for (const auto& read : cpu.reads)
        if (read.first != 2) elsewhere.push_back(read);
    EXPECT_EQ(elsewhere, (std::vector<std::pair<unsigned, std::uint32_t>>{{3, 0}, {3, 1}}));
    // Without a session every question pins and executes afresh.
    cpu.executions.clear();
    MakeCpuid(Facade(), 2, 1);
    MakeCpuid(Facade(), 2, 1);
    EXPECT_EQ(cpu.executions[1], 2);
}

TEST_F(CpuidTest, ASessionTellsWhenThePinWasRefused) {
    cpu.Machine(4);
    cpu.refused = 0b1000;
    Rebind();
    EXPECT_FALSE(ProcessorSessionScope(Facade(), 2).Refused());
    EXPECT_TRUE(ProcessorSessionScope(Facade(), 3).Refused());
    cpu.mask = std::nullopt;  // no mask to restore: no pin, so the answers could be anyone's
    EXPECT_TRUE(ProcessorSessionScope(Facade(), 1).Refused());
    // One processor, and indices the guard does not pin, need no pin at all.
    cpu.Machine(1);
    Rebind();
    EXPECT_FALSE(ProcessorSessionScope(Facade(), 0).Refused());
    cpu.Machine(40);
    Rebind();
    EXPECT_FALSE(ProcessorSessionScope(Facade(), 35).Refused());
}

// Another processor's pin, or another processor's session, only suspends the session in force: once
// it ends, the session's processor is answered from the session again, with no pin and no execution.
TEST_F(CpuidTest, ASessionStandsAgainOnceAnotherProcessorsPinOrSessionEnds) {
    cpu.Machine(4);
    cpu.procs.resize(4);
    for (unsigned p = 0; p < 4; ++p) cpu.procs[p].Leaf(0, 2).Leaf(1, 0x100 + p);
    Rebind();
    const ProcessorSessionScope session(Facade(), 2);
    MakeCpuid(Facade(), 2, 1);
    const std::function<void()> elsewhere[] = {
        [&] { MakeCpuid(Facade(), 3, 1); },
        [&] {
            const ProcessorSessionScope other(Facade(), 1);
            MakeCpuid(Facade(), 1, 1);
        },
    };
    for (const auto& ask : elsewhere) {
        ask();
        cpu.set_calls.clear();
        cpu.executions.clear();
        EXPECT_EQ(MakeCpuid(Facade(), 2, 1)->Eax()->Value(), 0x102U);
        EXPECT_TRUE(cpu.set_calls.empty());
        EXPECT_TRUE(cpu.executions.empty());
        EXPECT_EQ(cpu.mask, 0b0100U);
    }
}

// A session whose pin was refused gathered whatever processor the process ran on: its answers are
// not left to the processor's next session, which pins and executes for itself.
TEST_F(CpuidTest, ARefusedSessionLeavesNoAnswersToTheNext) {
    cpu.Machine(4);
    cpu.procs.resize(4);
    for (unsigned p = 0; p < 4; ++p) cpu.procs[p].Leaf(0, 2).Leaf(1, 0x100 + p);
    cpu.refused = 0b1000;
    Rebind();
    AskWithinSession(Facade(), 3, [&] { MakeCpuid(Facade(), 3, 1); });
    cpu.refused = 0;
    cpu.set_calls.clear();
    AskWithinSession(Facade(), 3, [&] { EXPECT_EQ(MakeCpuid(Facade(), 3, 1)->Eax()->Value(), 0x103U); });
    ASSERT_FALSE(cpu.set_calls.empty());
    EXPECT_EQ(cpu.set_calls.front(), 0b1000U);
}

// A question that fails on the thread made for it fails for its caller, and leaves the mask as found.
TEST_F(CpuidTest, AFailureOnTheProcessorsThreadReachesTheCaller) {
    cpu.Machine(2);
    cpu.confines_threads = true;
    Rebind();
    int asked = 0;
    EXPECT_THROW(AskWithinSession(Facade(), 1,
                                  [&] {
                                      ++asked;
                                      throw std::runtime_error("no answer");
                                  }),
                 std::runtime_error);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(cpu.mask, 0b11U);
}

}  // namespace
}  // namespace bw::cpu
