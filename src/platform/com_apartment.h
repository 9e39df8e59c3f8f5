// COM for the calling thread, from construction to destruction (Windows; WMI needs it).
#pragma once

namespace bw::platform {

class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    // False when COM could not be initialised; the WMI query then fails on its own.
    bool Initialised() const { return initialised_; }

private:
    bool initialised_ = false;
};

}  // namespace bw::platform
