// The result of reading bytes or words from outside: the value, or the one-line reason it could not
// be read. Readers of outside input answer with it; exceptions stay for what no input explains.
#pragma once
#include <string>
#include <utility>
#include <variant>

namespace bw::base {

// The reason a reading failed, to be turned into a Parsed of any type.
struct Unparsed {
    std::string reason;
};

template <class T>
class [[nodiscard]] Parsed {
public:
    Parsed(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Parsed(Unparsed failure) : state_(std::in_place_index<1>, std::move(failure.reason)) {}

    explicit operator bool() const { return state_.index() == 0; }
    const T& operator*() const& { return std::get<0>(state_); }
    T& operator*() & { return std::get<0>(state_); }
    T&& operator*() && { return std::get<0>(std::move(state_)); }
    const T* operator->() const { return &std::get<0>(state_); }
    // Empty when the reading succeeded.
    const std::string& Reason() const {
        static const std::string kNone;
        return state_.index() == 1 ? std::get<1>(state_) : kNone;
    }

private:
    std::variant<T, std::string> state_;
};

}  // namespace bw::base
