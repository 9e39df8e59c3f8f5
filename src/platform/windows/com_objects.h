// Owners of the COM and automation objects the WMI query holds: interface pointers, texts, variants.
#pragma once
#include "platform/windows/win32.h"

#include <objbase.h>
#include <oleauto.h>

namespace bw::platform::windows {

// Holds one reference and releases it in the destructor. Copying is deleted because a second
// holder would release the same reference again.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_) p_->Release();
    }
    // Does not release what is already held, so use it only on an empty pointer, or the old
    // reference is lost.
    T** Put() { return &p_; }
    void** PutVoid() { return reinterpret_cast<void**>(&p_); }
    T* operator->() const { return p_; }
    T* Get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

class Bstr {
public:
    explicit Bstr(const wchar_t* text) : b_(::SysAllocString(text)) {}
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    ~Bstr() { ::SysFreeString(b_); }
    BSTR Get() const { return b_; }

private:
    BSTR b_;
};

class Variant {
public:
    Variant() { ::VariantInit(&v_); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    ~Variant() { ::VariantClear(&v_); }
    // Clears the old value first, so one Variant can be refilled in a loop without leaking a
    // string or interface.
    VARIANT* Put() {
        ::VariantClear(&v_);
        return &v_;
    }
    VARIANT& Get() { return v_; }

private:
    VARIANT v_;
};

}  // namespace bw::platform::windows
