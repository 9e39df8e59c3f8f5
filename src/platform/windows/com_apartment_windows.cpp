#include "platform/windows/win32.h"

#include <objbase.h>

#include "platform/com_apartment.h"

namespace bw::platform {

// CoInitialize (not CoInitializeEx) exists on every Windows the program loads on.
ComApartment::ComApartment() : initialised_(SUCCEEDED(::CoInitialize(nullptr))) {}

ComApartment::~ComApartment() {
    if (initialised_) ::CoUninitialize();
}

}  // namespace bw::platform
