// Every answer of the processor identification is a counted reference to a fresh object.
#pragma once
#include <memory>

namespace bw::cpu {

template <class T>
using Ref = std::shared_ptr<T>;

}  // namespace bw::cpu
