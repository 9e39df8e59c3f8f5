// The two scopes of the processor identification's pinning: a pin to one processor, and a session
// of questions about one processor that makes the pins for it needless.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "cpu/session.h"

namespace bw::cpu {

class TCpuFacade;

// The pinning guard pins only processors below this; any other processor's questions are answered
// wherever the caller runs, so they are not that processor's answers.
constexpr std::uint32_t kPinnableProcessors = 32;

// Keeps the calling thread on one processor for the scope it lives in, and restores the affinity
// it found. Within the session of that processor it does nothing: the session's pin, or its answers
// read ahead, stand; another processor's session it suspends. It lives on the stack only.
class ProcessorPin {
public:
    // Pins even within that processor's session: the session's own pin.
    struct EvenInSession {};

    ProcessorPin(const TCpuFacade& cpu, std::uint8_t processor);
    ProcessorPin(const TCpuFacade& cpu, std::uint8_t processor, EvenInSession);
    ~ProcessorPin();
    ProcessorPin(const ProcessorPin&) = delete;
    ProcessorPin& operator=(const ProcessorPin&) = delete;
    static void* operator new(std::size_t) = delete;
    static void* operator new[](std::size_t) = delete;
    // Whether the system refused the pin it needed: questions asked under it would be answered by
    // whichever processor the process happens to run on.
    bool Refused() const { return refused_; }

private:
    void Take(std::uint8_t processor);

    const TCpuFacade& cpu_;
    bool pinning_ = false;
    bool refused_ = false;
    std::uint64_t saved_ = 0;  // all 64 bits, so processors from 32 up are not dropped on restore
    ProcessorSession* suspended_ = nullptr;
};

// A run of questions about one processor: while it lives it is the session in force, so pins for
// that processor taken meanwhile do nothing and each leaf executes once on it (a repeated leaf
// excepted); a pin for another processor suspends it. The listing asks several hundred questions of
// each processor, every one of which would otherwise pin, unpin and execute CPUID afresh. Where the
// leaves were read ahead on that processor (see speed.h), it answers from them and pins only for a
// leaf they lack. It lives on the stack only.
class ProcessorSessionScope {
public:
    ProcessorSessionScope(const TCpuFacade& cpu, std::uint8_t processor);
    ~ProcessorSessionScope();
    ProcessorSessionScope(const ProcessorSessionScope&) = delete;
    ProcessorSessionScope& operator=(const ProcessorSessionScope&) = delete;
    static void* operator new(std::size_t) = delete;
    static void* operator new[](std::size_t) = delete;
    bool Refused() const { return pin_ && pin_->Refused(); }
    // Leaves the answers gathered, where they are that processor's, to its next session as read ahead.
    void KeepAnswers();

private:
    const TCpuFacade& cpu_;
    ProcessorSession session_;
    ProcessorSession* previous_ = nullptr;
    std::optional<ProcessorPin> pin_;
};

// Runs ask() within a session of the processor, and keeps the session's answers for its next one:
// on a thread made on that processor where the platform makes such threads (the caller waits), else
// on the caller under the session's pin.
void AskWithinSession(const TCpuFacade& cpu, std::uint8_t processor, const std::function<void()>& ask);

}  // namespace bw::cpu
