// The firmware's SMBIOS table on Windows: WMI's MSSmBios_RawSMBiosTables first; when WMI fails or
// gives no usable table (a broken repository; Wine answers with an empty instance), the
// firmware-table service ('RSMB'), looked up at run time so the program still starts without it.
#include "platform/windows/win32.h"

#include <string>

#include "platform/backends.h"
#include "platform/smbios_raw_block.h"
#include "platform/windows/com_objects.h"
#include "platform/windows/smbios_windows.h"
#include "platform/windows/win_handles.h"
#include "platform/windows/wmi_values.h"

namespace bw::platform {
namespace {

using windows::Bstr;
using windows::ComPtr;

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

using CoSetProxyBlanketFn = HRESULT(WINAPI*)(IUnknown*, DWORD, DWORD, OLECHAR*, DWORD, DWORD, RPC_AUTH_IDENTITY_HANDLE,
                                             DWORD);

// What the scripting locator does by itself: let the service act for this user. Looked up at run
// time: the oldest systems the program starts on may lack it, and WMI is absent there anyway.
void AllowImpersonation(IUnknown* proxy) {
    const auto set = windows::Export<CoSetProxyBlanketFn>(::GetModuleHandleW(L"ole32.dll"), "CoSetProxyBlanket");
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
    if (FAILED(services->ExecQuery(wql.Get(), query.Get(), WBEM_FLAG_FORWARD_ONLY, nullptr, results.Put())) ||
        !results)
        return std::nullopt;
    return TableOfFirstInstance(*results.Get());
}

using GetSystemFirmwareTableFn = UINT(WINAPI*)(DWORD, DWORD, PVOID, DWORD);

// The firmware-table service answers with exactly the raw-SMBIOS layout.
std::optional<std::vector<std::uint8_t>> QuerySmbiosFirmwareTable() {
    const auto query =
        windows::Export<GetSystemFirmwareTableFn>(::GetModuleHandleW(L"kernel32.dll"), "GetSystemFirmwareTable");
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
