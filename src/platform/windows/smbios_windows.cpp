// The firmware's SMBIOS table on Windows: WMI's MSSmBios_RawSMBiosTables first; when WMI fails or
// gives no usable table (a broken repository; Wine answers with an empty instance), the
// firmware-table service ('RSMB'), looked up at run time so the program still starts without it.
#include "platform/windows/win32.h"

#include <objbase.h>
#include <oleauto.h>
#include <wbemcli.h>

#include <string>

#include "platform/backends.h"
#include "platform/smbios_raw_block.h"
#include "platform/windows/smbios_windows.h"

namespace bw::platform {
namespace {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ~ComPtr() {
        if (p_) p_->Release();
    }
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
    VARIANT* Put() {
        ::VariantClear(&v_);
        return &v_;
    }
    VARIANT& Get() { return v_; }

private:
    VARIANT v_;
};

// COM for this thread during the query, balanced on every path (the program entry's apartment
// makes this a nested, counted initialisation). An apartment of another kind set up by the host
// program still serves WMI, so that is no failure (and not ours to undo).
class QueryApartment {
public:
    QueryApartment() : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    QueryApartment(const QueryApartment&) = delete;
    QueryApartment& operator=(const QueryApartment&) = delete;
    ~QueryApartment() {
        if (SUCCEEDED(hr_)) ::CoUninitialize();
    }
    bool Usable() const { return SUCCEEDED(hr_) || hr_ == RPC_E_CHANGED_MODE; }

private:
    HRESULT hr_;
};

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
    void* data_ = nullptr;
    bool ok_;
};

// The integer in a variant, as the WMI class gives its numbers (uint8 as VT_UI1, uint32 as VT_I4).
std::optional<std::uint32_t> AsUnsigned(const VARIANT& v) {
    switch (V_VT(&v)) {
    case VT_UI1: return V_UI1(&v);
    case VT_I1: return static_cast<std::uint8_t>(V_I1(&v));
    case VT_I2: return static_cast<std::uint16_t>(V_I2(&v));
    case VT_UI2: return V_UI2(&v);
    case VT_I4: return static_cast<std::uint32_t>(V_I4(&v));
    case VT_UI4: return V_UI4(&v);
    case VT_INT: return static_cast<std::uint32_t>(V_INT(&v));
    case VT_UINT: return V_UINT(&v);
    case VT_I8: return static_cast<std::uint32_t>(V_I8(&v));  // low 32 bits
    case VT_UI8: return static_cast<std::uint32_t>(V_UI8(&v));
    default: return std::nullopt;  // VT_NULL, VT_EMPTY, texts: not a usable number
    }
}

std::optional<std::uint32_t> Unsigned(IWbemClassObject* obj, const wchar_t* name) {
    Variant v;
    if (FAILED(obj->Get(name, 0, v.Put(), nullptr, nullptr))) return std::nullopt;
    return AsUnsigned(v.Get());
}

// SMBiosData: a one-dimensional array of bytes (or of variants holding numbers).
std::optional<std::vector<std::uint8_t>> ByteArray(IWbemClassObject* obj, const wchar_t* name) {
    Variant v;
    if (FAILED(obj->Get(name, 0, v.Put(), nullptr, nullptr))) return std::nullopt;
    VARIANT& var = v.Get();
    if (!(V_VT(&var) & VT_ARRAY) || V_ARRAY(&var) == nullptr) return std::nullopt;
    SAFEARRAY* a = V_ARRAY(&var);
    LONG lo = 0, hi = -1;
    if (::SafeArrayGetDim(a) != 1 || FAILED(::SafeArrayGetLBound(a, 1, &lo)) ||
        FAILED(::SafeArrayGetUBound(a, 1, &hi)) || hi < lo)
        return std::nullopt;
    const auto count = static_cast<std::size_t>(hi - lo) + 1;
    const VARTYPE element = static_cast<VARTYPE>(V_VT(&var) & VT_TYPEMASK);
    const SafeArrayAccess access(a);
    if (!access.Ok()) return std::nullopt;
    std::vector<std::uint8_t> out(count, 0);
    if (element == VT_UI1 || element == VT_I1) {
        const auto* bytes = static_cast<const std::uint8_t*>(access.Data());
        out.assign(bytes, bytes + count);
    } else if (element == VT_VARIANT) {
        auto* items = static_cast<VARIANT*>(access.Data());
        for (std::size_t i = 0; i < count; ++i) {
            const auto value = AsUnsigned(items[i]);
            if (!value) return std::nullopt;
            out[i] = static_cast<std::uint8_t>(*value);
        }
    } else {
        return std::nullopt;
    }
    return out;
}

using CoSetProxyBlanketFn = HRESULT(WINAPI*)(IUnknown*, DWORD, DWORD, OLECHAR*, DWORD, DWORD, RPC_AUTH_IDENTITY_HANDLE,
                                             DWORD);

// What the scripting locator does by itself: let the service act for this user. Looked up at run
// time: the oldest systems the program starts on may lack it, and WMI is absent there anyway.
void AllowImpersonation(IUnknown* proxy) {
    HMODULE ole = ::GetModuleHandleW(L"ole32.dll");
    if (!ole) return;
    const auto set = reinterpret_cast<CoSetProxyBlanketFn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(ole, "CoSetProxyBlanket")));
    if (set)
        set(proxy, RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE,
            nullptr, EOAC_NONE);
}

}  // namespace

namespace windows {

std::optional<WmiTable> QuerySmbiosWmi() {
    const QueryApartment com;
    if (!com.Usable()) return std::nullopt;
    ComPtr<IWbemLocator> locator;
    if (FAILED(::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                  locator.PutVoid())))
        return std::nullopt;
    ComPtr<IWbemServices> services;
    const Bstr ns(L"\\\\.\\root\\WMI");
    if (FAILED(locator->ConnectServer(ns.Get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr, services.Put())))
        return std::nullopt;
    AllowImpersonation(services.Get());
    ComPtr<IEnumWbemClassObject> results;
    const Bstr wql(L"WQL");
    const Bstr query(L"SELECT * FROM MSSmBios_RawSMBiosTables");
    if (FAILED(services->ExecQuery(wql.Get(), query.Get(), WBEM_FLAG_FORWARD_ONLY, nullptr, results.Put())))
        return std::nullopt;
    ComPtr<IWbemClassObject> instance;
    ULONG returned = 0;
    if (results->Next(static_cast<LONG>(WBEM_INFINITE), 1, instance.Put(), &returned) != WBEM_S_NO_ERROR ||
        returned != 1 || !instance)
        return std::nullopt;  // only the first instance is ever used

    WmiTable t;
    const auto size = Unsigned(instance.Get(), L"Size");
    const auto revision = Unsigned(instance.Get(), L"DmiRevision");
    const auto major = Unsigned(instance.Get(), L"SMBIOSMajorVersion");
    const auto minor = Unsigned(instance.Get(), L"SMBIOSMinorVersion");
    auto data = ByteArray(instance.Get(), L"SMBiosData");
    if (!size || !major || !minor || !data) return std::nullopt;
    t.size = *size;
    t.dmi_revision = static_cast<std::uint8_t>(revision.value_or(0));
    t.major = static_cast<std::uint8_t>(*major);
    t.minor = static_cast<std::uint8_t>(*minor);
    t.data = std::move(*data);
    return t;
}

using GetSystemFirmwareTableFn = UINT(WINAPI*)(DWORD, DWORD, PVOID, DWORD);

// The firmware-table service answers with exactly the raw-SMBIOS layout.
std::optional<std::vector<std::uint8_t>> QuerySmbiosFirmwareTable() {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return std::nullopt;
    const auto query = reinterpret_cast<GetSystemFirmwareTableFn>(
        reinterpret_cast<void (*)()>(::GetProcAddress(kernel, "GetSystemFirmwareTable")));
    if (!query) return std::nullopt;
    constexpr DWORD kRsmb = 0x52534D42;  // 'RSMB'
    for (int attempt = 0; attempt < 3; ++attempt) {  // the table may change size between the calls
        const UINT needed = query(kRsmb, 0, nullptr, 0);
        if (needed == 0 || needed > (64u << 20)) return std::nullopt;
        std::vector<std::uint8_t> buf(needed);
        const UINT got = query(kRsmb, 0, buf.data(), needed);
        if (got == 0) return std::nullopt;
        if (got <= needed) {
            buf.resize(got);
            return buf;
        }
    }
    return std::nullopt;
}

}  // namespace windows

namespace {

class WindowsSmbiosSource final : public SmbiosSource {
public:
    std::optional<std::vector<std::uint8_t>> RawTable() override {
        return ChooseRawBlock(windows::QuerySmbiosWmi(), windows::QuerySmbiosFirmwareTable);
    }
};

}  // namespace

std::unique_ptr<SmbiosSource> MakeNativeSmbiosSource(const NativeSettings&) { return std::make_unique<WindowsSmbiosSource>(); }

}  // namespace bw::platform
