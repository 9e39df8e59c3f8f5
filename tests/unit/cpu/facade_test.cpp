#include "cpu/facade.h"

#include "scripted_cpu.h"

namespace bw::cpu {
namespace {

using namespace bw::testing;

class FacadeTest : public CpuTest {};

TEST_F(FacadeTest, OneInstanceFreshAnswers) {
    P0().Vendor("GenuineIntel", 1).Signature(0x000306A9, 0, 0, 1U << 28);
    TCpuFacade& first = GlobalCpu();
    EXPECT_EQ(&first, &GlobalCpu());
    const auto a = GlobalCpu().Processors(0);
    const auto b = GlobalCpu().Processors(0);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Signature()->AsText(), b->Signature()->AsText());
    EXPECT_NE(a->Signature(), a->Signature());

    // Nothing is cached: a changed processor is seen by the next question.
    const int before = cpu.executions[1];
    EXPECT_TRUE(a->Features()->Standard()->Feature(28)->Available()->Value());
    P0().Signature(0x000306A9);
    EXPECT_FALSE(a->Features()->Standard()->Feature(28)->Available()->Value());
    EXPECT_GT(cpu.executions[1], before);
}

TEST_F(FacadeTest, MultiprocessorFlagAndCount) {
    EXPECT_FALSE(GlobalCpu().Multiprocessor());
    EXPECT_EQ(GlobalCpu().ProcessorCount()->Count()->Value(), 1U);
    cpu.Machine(8);
    Rebind();
    EXPECT_TRUE(GlobalCpu().Multiprocessor());
    EXPECT_EQ(GlobalCpu().ProcessorCount()->Count()->Value(), 8U);
    EXPECT_TRUE(cpu.reads.empty());  // neither the count nor the facade executes CPUID
}

TEST_F(FacadeTest, AnyIndexIsAccepted) {
    cpu.Machine(4);
    cpu.procs.resize(4);
    for (unsigned p = 0; p < 4; ++p) cpu.procs[p].Vendor("GenuineIntel", 1).Signature(0x10 * (p + 1));
    Rebind();
    EXPECT_EQ(GlobalCpu().Processors(5)->Signature()->Signature()->Value(), 0x10U);
    cpu.mask = 0b0100;
    cpu.set_calls.clear();
    EXPECT_EQ(GlobalCpu().Processors(200)->Signature()->Signature()->Value(), 0x30U);
    EXPECT_TRUE(cpu.set_calls.empty());
}

TEST_F(FacadeTest, UnboundFacadeReadsNothing) {
    ResetCpuBinding();
    EXPECT_EQ(GlobalCpu().Processors(0)->Vendor()->VendorId(), "BadCpuVendor");
    EXPECT_EQ(GlobalCpu().Processors(0)->Name()->Name(), "Unknown x86 Family 0 Model 0 Stepping 0");
}

}  // namespace
}  // namespace bw::cpu
