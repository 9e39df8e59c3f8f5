#include "cpu/facade.h"
#include "platform/null_backends.h"

#include "scripted_cpu.h"

namespace bw::cpu {
namespace {

using namespace bw::testing;

class FacadeTest : public CpuTest {};

TEST_F(FacadeTest, FreshAnswers) {
    P0().Vendor("GenuineIntel", 1).Signature(0x000306A9, 0, 0, 1U << 28);
    const auto a = Facade().Processors(0);
    const auto b = Facade().Processors(0);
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
    EXPECT_FALSE(Facade().Multiprocessor());
    EXPECT_EQ(Facade().ProcessorCount()->Count()->Value(), 1U);
    cpu.Machine(8);
    Rebind();
    EXPECT_TRUE(Facade().Multiprocessor());
    EXPECT_EQ(Facade().ProcessorCount()->Count()->Value(), 8U);
    EXPECT_TRUE(cpu.reads.empty());  // neither the count nor the facade executes CPUID
}

TEST_F(FacadeTest, AnyIndexIsAccepted) {
    cpu.Machine(4);
    cpu.procs.resize(4);
    for (unsigned p = 0; p < 4; ++p) cpu.procs[p].Vendor("GenuineIntel", 1).Signature(0x10 * (p + 1));
    Rebind();
    EXPECT_EQ(Facade().Processors(5)->Signature()->Signature()->Value(), 0x10U);
    cpu.mask = 0b0100;
    cpu.set_calls.clear();
    EXPECT_EQ(Facade().Processors(200)->Signature()->Signature()->Value(), 0x30U);
    EXPECT_TRUE(cpu.set_calls.empty());
}

TEST_F(FacadeTest, FacadeOverTheInertAccessReadsNothing) {
    platform::NullCpuAccess inert;
    const TCpuFacade unbound(inert);
    EXPECT_EQ(unbound.Processors(0)->Vendor()->VendorId(), "BadCpuVendor");
    EXPECT_EQ(unbound.Processors(0)->Name()->Name(), "Unknown x86 Family 0 Model 0 Stepping 0");
}

TEST_F(FacadeTest, EachFacadeAsksItsOwnProcessor) {
    // Two machines in one process: neither facade sees the other's processor, and the answers of
    // the first stay bound to it after the second is made.
    P0().Vendor("GenuineIntel", 1).Signature(0x000306A9);
    ScriptedCpu other;
    other.procs[0].Vendor("AuthenticAMD", 1).Signature(0x00A20F10);
    const auto intel = Facade().Processors(0)->Signature();
    const TCpuFacade amd(other);
    EXPECT_EQ(amd.Processors(0)->Vendor()->VendorId(), "AuthenticAMD");
    EXPECT_EQ(Facade().Processors(0)->Vendor()->VendorId(), "GenuineIntel");
    EXPECT_EQ(intel->Signature()->Value(), 0x000306A9U);
}

}  // namespace
}  // namespace bw::cpu
