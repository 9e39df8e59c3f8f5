#include "cpu/processor_pin.h"

#include <exception>
#include <utility>

#include "cpu/facade.h"

namespace bw::cpu {

ProcessorPin::ProcessorPin(const TCpuFacade& cpu, std::uint8_t processor) : cpu_(cpu) {
    ProcessorSession* active = cpu.State().session;
    if (active && active->processor == processor) return;
    // Another processor's session is suspended meanwhile: its answers are not this processor's.
    if (active) {
        suspended_ = active;
        cpu.State().session = nullptr;
    }
    Take(processor);
}

ProcessorPin::ProcessorPin(const TCpuFacade& cpu, std::uint8_t processor, EvenInSession) : cpu_(cpu) { Take(processor); }

ProcessorPin::~ProcessorPin() {
    if (suspended_) cpu_.State().session = suspended_;
    if (pinning_ && cpu_.Access().CanSetAffinity()) cpu_.Access().SetAffinity(saved_);
}

void ProcessorPin::Take(std::uint8_t processor) {
    if (!cpu_.Multiprocessor() || processor >= kPinnableProcessors) return;
    platform::CpuAccess& access = cpu_.Access();
    // Without the current mask there is nothing to restore; pinning then would leave the process
    // on one processor for good.
    const auto saved = access.Affinity();
    if (!saved) {
        refused_ = true;
        return;
    }
    saved_ = *saved;
    const std::uint32_t count = cpu_.ProcessorCount()->Count()->Value();
    const std::uint64_t pinned = processor + 1U <= count ? (std::uint64_t{1} << processor) : 1;
    refused_ = !access.CanSetAffinity() || !access.SetAffinity(pinned);
    access.YieldSlice();
    pinning_ = true;
}

ProcessorSessionScope::ProcessorSessionScope(const TCpuFacade& cpu, std::uint8_t processor) : cpu_(cpu) {
    session_.processor = processor;
    if (auto ahead = TakeReadAhead(cpu, processor)) {
        session_.answers = std::move(*ahead);
        session_.pin_on_miss = [this, processor] { pin_.emplace(cpu_, processor, ProcessorPin::EvenInSession{}); };
    } else {
        // Taken before the session is in force, so that a session of the same processor in force
        // already does not make it needless.
        pin_.emplace(cpu, processor, ProcessorPin::EvenInSession{});
    }
    previous_ = std::exchange(cpu.State().session, &session_);
}

ProcessorSessionScope::~ProcessorSessionScope() {
    cpu_.State().session = previous_;
    pin_.reset();  // the affinity back before the suspended session answers again
}

void ProcessorSessionScope::KeepAnswers() {
    if (Refused() || session_.answers.empty()) return;
    KeepReadAhead(cpu_, session_.processor, std::move(session_.answers));
    session_.answers.clear();
}

void AskWithinSession(const TCpuFacade& cpu, std::uint8_t processor, const std::function<void()>& ask) {
    const auto within = [&] {
        ProcessorSessionScope session(cpu, processor);
        ask();
        session.KeepAnswers();
    };
    platform::CpuAccess& access = cpu.Access();
    if (access.ConfinesThreads() && cpu.Multiprocessor() && processor < kPinnableProcessors) {
        const std::uint64_t mask[] = {std::uint64_t{1} << processor};
        std::exception_ptr failure;  // handed back to the caller, whose question it is
        const auto ran = access.RunTimeCriticalOn(mask, [&](std::size_t) {
            try {
                within();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        if (failure) std::rethrow_exception(failure);
        if (ran.front()) return;
    }
    within();
}

}  // namespace bw::cpu
