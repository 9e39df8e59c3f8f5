// The processor section's questions through a facade: each answer as the identification gives it,
// every leaf executed once and on processor 0, which is pinned only for leaves not yet read.
#include <gtest/gtest.h>

#include "report/processor_questions.h"
#include "unit/cpu/scripted_cpu.h"

namespace bw::testing {
namespace {

class ProcessorQuestionsTest : public CpuTest {};

TEST_F(ProcessorQuestionsTest, APinOfTheFirstProcessorOnlyForLeavesNotYetRead) {
    cpu.Machine(4);
    cpu.procs.resize(4);
    for (unsigned p = 0; p < 4; ++p)
        cpu.procs[p].Vendor("GenuineIntel", 1).Signature(0x000906EA + p, 0, 0, 1U << 28).Extended(0x80000004U).Brand("Intel(R) Core(TM) i5");
    cpu.procs[0].Signature(0x000906EA, 0, 0, 1U << 28);
    Rebind();
    const auto questions = report::FacadeQuestions(Facade());
    cpu.mask = 0b1110;  // the process starts elsewhere
    EXPECT_EQ(questions->Name(), "Intel(R) Core(TM) i5");
    EXPECT_EQ(questions->Name(), "Intel(R) Core(TM) i5");
    EXPECT_EQ(cpu.set_calls, (std::vector<std::uint64_t>{0b0001, 0b1110})) << "one pin for all the name's leaves";
    EXPECT_TRUE(questions->HyperThreading());  // leaf 1, not read yet
    EXPECT_EQ(questions->Signature(), 0x000906EAU);
    EXPECT_EQ(questions->Name(), "Intel(R) Core(TM) i5");
    EXPECT_EQ(cpu.set_calls, (std::vector<std::uint64_t>{0b0001, 0b1110, 0b0001, 0b1110}));
    EXPECT_EQ(cpu.executions, (std::map<std::uint32_t, int>{{0, 1}, {1, 1}, {0x80000000U, 1}, {0x80000002U, 1}, {0x80000003U, 1}, {0x80000004U, 1}}));
    for (const auto& [processor, leaf] : cpu.reads) EXPECT_EQ(processor, 0U) << leaf;
    EXPECT_EQ(cpu.mask, 0b1110U);
}

// Where the platform makes threads on their processors, each question runs on one made on processor
// 0 rather than pinning the caller; a thread it cannot have there leaves the question to the pin.
TEST_F(ProcessorQuestionsTest, OnAThreadOfTheFirstProcessorWhereThePlatformMakesOne) {
    cpu.Machine(2);
    cpu.procs.resize(2);
    cpu.procs[0].Vendor("GenuineIntel", 1).Signature(0x000906EA).Extended(0x80000004U).Brand("Processor Zero");
    cpu.procs[1].Vendor("GenuineIntel", 1).Signature(0x000906EB).Extended(0x80000004U).Brand("Processor One");
    cpu.confines_threads = true;
    Rebind();
    const auto questions = report::FacadeQuestions(Facade());
    cpu.mask = 0b10;
    EXPECT_EQ(questions->Name(), "Processor Zero");
    EXPECT_EQ(cpu.critical_runs, 1);
    EXPECT_EQ(questions->Signature(), 0x000906EAU);
    EXPECT_EQ(cpu.critical_runs, 2);
    for (const auto& [processor, leaf] : cpu.reads) EXPECT_EQ(processor, 0U) << leaf;
    EXPECT_EQ(cpu.mask, 0b10U);

    cpu.refused = 0b01;  // no thread on processor 0, and no pin to it either: the answers are anyone's
    cpu.reads.clear();
    Rebind();
    const auto refused = report::FacadeQuestions(Facade());
    refused->Name();
    EXPECT_EQ(cpu.critical_runs, 2) << "no work where the confinement was refused";
    EXPECT_FALSE(cpu.reads.empty());
}

}  // namespace
}  // namespace bw::testing
