/*
 * Turns WMI query results into plain data. TableOfFirstInstance pulls one object from the
 * enumerator and fetches its properties through Unsigned and Bytes, which hand each VARIANT to
 * VariantUnsigned or VariantBytes. A failed conversion travels outwards as an empty optional, so
 * apart from the revision the caller gets a complete WmiTable or nothing. The COM values and the
 * array lock sit in owning objects, so the early returns need no cleanup of their own.
 */
#include "platform/windows/wmi_values.h"

#include "platform/windows/com_objects.h"

namespace bw::platform::windows {
namespace {

// Keeps a SAFEARRAY's data locked for the object's lifetime; the pointer from Data() may be used
// only while the object lives and Ok() is true. A lock that failed is not undone.
class SafeArrayAccess {
public:
    explicit SafeArrayAccess(SAFEARRAY* a) : a_(a), ok_(SUCCEEDED(::SafeArrayAccessData(a, &data_))) {}
    SafeArrayAccess(const SafeArrayAccess&) = delete;
    SafeArrayAccess& operator=(const SafeArrayAccess&) = delete;
    ~SafeArrayAccess() {
        if (ok_) ::SafeArrayUnaccessData(a_);
    }
    bool Ok() const { return ok_; }
    void* Data() const { return data_; }

private:
    SAFEARRAY* a_;
    // Must stay declared before ok_: members are initialised in declaration order, and ok_'s
    // initialiser writes the pointer here. The other way round, the nullptr default would
    // overwrite it.
    void* data_ = nullptr;
    bool ok_;
};

std::optional<std::uint32_t> Unsigned(IWbemClassObject& obj, const wchar_t* name) {
    Variant v;
    if (FAILED(obj.Get(name, 0, v.Put(), nullptr, nullptr))) return std::nullopt;
    return VariantUnsigned(v.Get());
}

std::optional<std::vector<std::uint8_t>> Bytes(IWbemClassObject& obj, const wchar_t* name) {
    Variant v;
    if (FAILED(obj.Get(name, 0, v.Put(), nullptr, nullptr))) return std::nullopt;
    return VariantBytes(v.Get());
}

}  // namespace

std::optional<std::uint32_t> VariantUnsigned(const VARIANT& v) {
    switch (V_VT(&v)) {
    case VT_UI1: return V_UI1(&v);
    // Signed values first pass through the unsigned type of their own width, which stops sign
    // extension: an I1 of -1 gives 255, not 4294967295.
    case VT_I1: return static_cast<std::uint8_t>(V_I1(&v));
    case VT_I2: return static_cast<std::uint16_t>(V_I2(&v));
    case VT_UI2: return V_UI2(&v);
    case VT_I4: return static_cast<std::uint32_t>(V_I4(&v));
    case VT_UI4: return V_UI4(&v);
    case VT_INT: return static_cast<std::uint32_t>(V_INT(&v));
    case VT_UINT: return V_UINT(&v);
    case VT_I8: return static_cast<std::uint32_t>(V_I8(&v));  // low 32 bits
    case VT_UI8: return static_cast<std::uint32_t>(V_UI8(&v));
    default: return std::nullopt;
    }
}

std::optional<std::vector<std::uint8_t>> VariantBytes(const VARIANT& v) {
    // With VT_BYREF the variant holds a pointer to the SAFEARRAY pointer, which V_ARRAY would
    // misread.
    if (!(V_VT(&v) & VT_ARRAY) || (V_VT(&v) & VT_BYREF) || V_ARRAY(&v) == nullptr) return std::nullopt;
    SAFEARRAY* a = V_ARRAY(&v);
    LONG lo = 0, hi = -1;
    if (::SafeArrayGetDim(a) != 1 || FAILED(::SafeArrayGetLBound(a, 1, &lo)) ||
        FAILED(::SafeArrayGetUBound(a, 1, &hi)) || hi < lo)
        return std::nullopt;
    // Both bounds are inclusive: 0 to 3 gives 4 elements.
    const auto count = static_cast<std::size_t>(hi - lo) + 1;
    const auto element = static_cast<VARTYPE>(V_VT(&v) & VT_TYPEMASK);
    const SafeArrayAccess access(a);
    if (!access.Ok()) return std::nullopt;
    std::vector<std::uint8_t> out(count, 0);
    if (element == VT_UI1 || element == VT_I1) {
        const auto* bytes = static_cast<const std::uint8_t*>(access.Data());
        out.assign(bytes, bytes + count);
    } else if (element == VT_VARIANT) {
        const auto* items = static_cast<const VARIANT*>(access.Data());
        for (std::size_t i = 0; i < count; ++i) {
            const auto value = VariantUnsigned(items[i]);
            if (!value) return std::nullopt;
            out[i] = static_cast<std::uint8_t>(*value);
        }
    } else {
        return std::nullopt;
    }
    return out;
}

std::optional<WmiTable> TableOfFirstInstance(IEnumWbemClassObject& results) {
    ComPtr<IWbemClassObject> instance;
    ULONG returned = 0;
    // At the end of the results Next gives WBEM_S_FALSE, a success code that FAILED would let
    // through, hence the comparison with WBEM_S_NO_ERROR.
    if (results.Next(static_cast<LONG>(WBEM_INFINITE), 1, instance.Put(), &returned) != WBEM_S_NO_ERROR ||
        returned != 1 || !instance)
        return std::nullopt;

    const auto size = Unsigned(*instance.Get(), L"Size");
    const auto revision = Unsigned(*instance.Get(), L"DmiRevision");
    const auto major = Unsigned(*instance.Get(), L"SMBIOSMajorVersion");
    const auto minor = Unsigned(*instance.Get(), L"SMBIOSMinorVersion");
    auto data = Bytes(*instance.Get(), L"SMBiosData");
    if (!size || !major || !minor || !data) return std::nullopt;
    WmiTable t;
    t.size = *size;
    t.dmi_revision = static_cast<std::uint8_t>(revision.value_or(0));
    t.major = static_cast<std::uint8_t>(*major);
    t.minor = static_cast<std::uint8_t>(*minor);
    t.data = std::move(*data);
    return t;
}

}  // namespace bw::platform::windows
