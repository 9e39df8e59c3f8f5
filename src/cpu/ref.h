// Every answer of the processor identification is a counted reference to a fresh object.
#pragma once
#include <memory>

namespace bw::cpu {

template <class T>
using Ref = std::shared_ptr<T>;

// The facade every answer was asked through; the answers keep a reference to it.
class TCpuFacade;

}  // namespace bw::cpu
