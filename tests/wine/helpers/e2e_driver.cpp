// Drives the real brindlewox.exe under Wine the way a user and a host program would: starts it,
// reads its report box, closes it, reads the clipboard back, and watches for the host message.
//
//   e2e_driver report  EXE --expect en|ru [--lcid auto|0xNNN] [-- ARGS...]
//   e2e_driver host    EXE --class CLASS -- ARGS...     (ARGS name the window class somehow)
//   e2e_driver second  EXE                              (a second copy while the first shows its box)
//   e2e_driver front   EXE                              (a second copy meets a window with the bare caption)
//   e2e_driver altered EXE                              (a copy with one byte changed)
//   e2e_driver sections EXE --form nt|9x                (the whole live report, section by section)
//   e2e_driver western EXE                              (Russian locale on code page 1252: the clipboard's Unicode text)
//   e2e_driver held    EXE --class CLASS -- ARGS...     (the clipboard held by another program past the retries)
//
// Exit code 0 when every check passed, 1 otherwise (each failed check is one line on stderr),
// 77 when the locale the check needs is not available.
#include "platform/windows/win32.h"

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kSkip = 77;
constexpr DWORD kBoxTimeoutMs = 30000;
constexpr DWORD kExitTimeoutMs = 15000;
constexpr UINT kHostMessage = 0x8000;
constexpr int kBoxTextId = 0xFFFF;
constexpr int kOkId = 1;
constexpr int kCancelId = 2;

const std::wstring kCaptionEn = L"Brindlewox " BW_VERSION ".";
const std::wstring kCaptionRu = L"Бриндлевокс " BW_VERSION ".";
const std::wstring kClosingEn = L"\r\n\r\nThe report has been copied to the system clipboard.";
const std::wstring kClosingRu = L"\r\n\r\nСводка скопирована в системный буфер обмена.";
const std::wstring kLabelEn = L"COMPUTER ";
const std::wstring kLabelRu = L"КОМПЬЮТЕР ";

int g_failures = 0;

std::string Narrow(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::string InCodePage(const std::wstring& w, UINT cp) {
    if (w.empty()) return {};
    const int n = ::WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

std::wstring Widen(const std::string& s, UINT cp) {
    if (s.empty()) return {};
    const int n = ::MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(cp, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
    return w;
}

// Control characters shown as escapes, so that a failed comparison is readable in the log.
std::string Show(const std::wstring& w) {
    std::string out;
    for (const char c : Narrow(w)) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

void Check(bool ok, const std::string& what) {
    if (ok) return;
    ++g_failures;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
}

void CheckEqual(const std::wstring& got, const std::wstring& want, const std::string& what) {
    Check(got == want, what + ": got \"" + Show(got) + "\", want \"" + Show(want) + "\"");
}

// Handles messages of the driver's own windows while it waits.
void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

void PumpFor(DWORD ms) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        Pump();
        ::Sleep(10);
    }
}

struct Child {
    PROCESS_INFORMATION pi{};
    bool started = false;
    ~Child() {
        if (!started) return;
        if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(pi.hProcess, 99);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
};

std::wstring Quote(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring q = L"\"";
    for (const wchar_t c : arg) {
        if (c == L'"') q += L'\\';
        q += c;
    }
    return q + L"\"";
}

bool Start(Child& child, const std::wstring& exe, const std::vector<std::wstring>& args) {
    std::wstring line = Quote(exe);
    for (const auto& a : args) line += L" " + Quote(a);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    child.started = ::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                                     &child.pi) != FALSE;
    Check(child.started, "start " + Narrow(line));
    return child.started;
}

// The exit code, or -1 when the program did not end in time.
long WaitExit(Child& child, DWORD timeout_ms = kExitTimeoutMs) {
    const DWORD start = ::GetTickCount();
    while (::WaitForSingleObject(child.pi.hProcess, 10) == WAIT_TIMEOUT) {
        Pump();
        if (::GetTickCount() - start > timeout_ms) return -1;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(child.pi.hProcess, &code);
    return static_cast<long>(code);
}

struct BoxSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindBoxOf(HWND w, LPARAM lp) {
    auto* s = reinterpret_cast<BoxSearch*>(lp);
    wchar_t cls[64] = {};
    ::GetClassNameW(w, cls, 64);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == s->pid && std::wcscmp(cls, L"#32770") == 0 && ::IsWindowVisible(w)) {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND BoxOf(const Child& child) {
    BoxSearch s{child.pi.dwProcessId, nullptr};
    ::EnumWindows(FindBoxOf, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Waits for the program's message box; null when the program ended or the time ran out.
HWND WaitBox(Child& child, DWORD timeout_ms = kBoxTimeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (HWND box = BoxOf(child)) {
            // The box is found as soon as it exists; give it a moment to get its controls.
            PumpFor(200);
            return box;
        }
        if (::WaitForSingleObject(child.pi.hProcess, 0) != WAIT_TIMEOUT) return nullptr;
        if (::GetTickCount() - start > timeout_ms) return nullptr;
        PumpFor(20);
    }
}

std::wstring WindowText(HWND w) {
    wchar_t buffer[512] = {};
    ::GetWindowTextW(w, buffer, 512);
    return buffer;
}

std::wstring BoxText(HWND box) {
    std::vector<wchar_t> buffer(65536);
    ::GetDlgItemTextW(box, kBoxTextId, buffer.data(), static_cast<int>(buffer.size()));
    return buffer.data();
}

std::vector<COLORREF> Pixels(HDC dc, int x, int y, int w, int h) {
    std::vector<COLORREF> v;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) v.push_back(::GetPixel(dc, x + i, y + j));
    return v;
}

// How many pixels of `shown` differ from the standard icon drawn on the same background.
int IconDifference(const std::vector<COLORREF>& shown, int w, int h, LPCSTR standard) {
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    HBRUSH background = ::CreateSolidBrush(shown.front());  // a corner is outside the icon's shape
    RECT all{0, 0, w, h};
    ::FillRect(mem, &all, background);
    ::DeleteObject(background);
    ::DrawIconEx(mem, 0, 0, ::LoadIconA(nullptr, standard), 0, 0, 0, nullptr, DI_NORMAL);
    const auto drawn = Pixels(mem, 0, 0, w, h);
    ::SelectObject(mem, old);
    ::DeleteObject(bmp);
    ::DeleteDC(mem);
    int diff = 0;
    for (std::size_t k = 0; k < drawn.size(); ++k) diff += drawn[k] != shown[k];
    return diff;
}

// The box shows the given standard icon and only an OK button. Icon handles do not cross
// processes, so the icon is compared as it appears on the screen.
void CheckBoxStyle(HWND box, LPCSTR want) {
    Check(::GetDlgItem(box, kOkId) != nullptr, "the box has an OK button");
    Check(::GetDlgItem(box, kCancelId) == nullptr, "the box has no Cancel button");
    HWND icon = nullptr;
    for (const int id : {0x14, 0x0440}) {  // the icon control of the box template
        if ((icon = ::GetDlgItem(box, id)) != nullptr) break;
    }
    Check(icon != nullptr, "the report box shows an icon");
    if (icon == nullptr) return;
    RECT r{};
    ::GetWindowRect(icon, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) {
        Check(false, "the report box's icon has a size");
        return;
    }
    HDC screen = ::GetDC(nullptr);
    const auto shown = Pixels(screen, r.left, r.top, w, h);
    ::ReleaseDC(nullptr, screen);
    const int same = IconDifference(shown, w, h, want);
    const int tolerance = w * h / 50;
    Check(same <= tolerance, "the box shows the expected icon (" + std::to_string(same) + " pixels differ)");
    for (LPCSTR other : {IDI_INFORMATION, IDI_WARNING, IDI_ERROR, IDI_QUESTION})
        if (other != want)
            Check(IconDifference(shown, w, h, other) > same, "the box's icon is told apart from the other icons");
}

void CloseBox(HWND box) {
    HWND ok = ::GetDlgItem(box, kOkId);
    Check(ok != nullptr, "the report box has an OK button to close it with");
    if (ok == nullptr) return;
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(ok, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
}

struct ClipboardContents {
    std::vector<UINT> formats;
    bool has_text = false;
    std::string text;       // CF_TEXT bytes up to the terminating zero
    bool has_locale = false;
    DWORD locale = 0;
    bool has_unicode = false;
    std::wstring unicode;   // CF_UNICODETEXT, as the system derives it
};

bool OpenClipboardWithRetry(HWND owner) {
    for (int i = 0; i < 50; ++i) {
        if (::OpenClipboard(owner)) return true;
        ::Sleep(20);
    }
    return false;
}

ClipboardContents ReadClipboard() {
    ClipboardContents c;
    if (!OpenClipboardWithRetry(nullptr)) {
        Check(false, "open the clipboard to read it");
        return c;
    }
    for (UINT f = ::EnumClipboardFormats(0); f != 0; f = ::EnumClipboardFormats(f)) c.formats.push_back(f);
    if (HANDLE h = ::GetClipboardData(CF_TEXT)) {
        const char* p = static_cast<const char*>(::GlobalLock(h));
        if (p != nullptr) {
            c.has_text = true;
            c.text.assign(p, strnlen(p, ::GlobalSize(h)));
            ::GlobalUnlock(h);
        }
    }
    if (HANDLE h = ::GetClipboardData(CF_LOCALE)) {
        const void* p = ::GlobalLock(h);
        if (p != nullptr && ::GlobalSize(h) >= 4) {
            c.has_locale = true;
            std::memcpy(&c.locale, p, 4);
        }
        if (p != nullptr) ::GlobalUnlock(h);
    }
    if (HANDLE h = ::GetClipboardData(CF_UNICODETEXT)) {
        const wchar_t* p = static_cast<const wchar_t*>(::GlobalLock(h));
        if (p != nullptr) {
            c.has_unicode = true;
            c.unicode.assign(p, wcsnlen(p, ::GlobalSize(h) / sizeof(wchar_t)));
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    return c;
}

// Whether CF_LOCALE is the program's own and not the system's: the system lists the formats in the
// order they were placed and the ones it synthesizes after them, and it synthesizes CF_LOCALE from
// the user's locale for CF_TEXT without one, so a locale listed after CF_TEXT was not handed over.
bool LocalePlacedBeforeText(const ClipboardContents& c) {
    for (const UINT f : c.formats) {
        if (f == CF_LOCALE) return true;
        if (f == CF_TEXT) return false;
    }
    return false;
}

// Puts a marker text on the clipboard, to tell later whether a run touched it.
const char kSentinel[] = "clipboard sentinel of the end-to-end test";

void PutSentinel() {
    if (!OpenClipboardWithRetry(nullptr)) {
        Check(false, "open the clipboard to put the sentinel");
        return;
    }
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof kSentinel);
    if (void* p = ::GlobalLock(block)) {
        std::memcpy(p, kSentinel, sizeof kSentinel);
        ::GlobalUnlock(block);
    }
    if (::SetClipboardData(CF_TEXT, block) == nullptr) ::GlobalFree(block);
    ::CloseClipboard();
}

void CheckSentinelKept(const std::string& who) {
    const auto c = ReadClipboard();
    Check(c.has_text && c.text == kSentinel, who + " leaves the clipboard alone");
}

std::wstring ExpectedCaption(bool russian) {
    return (russian ? kCaptionRu : kCaptionEn) + L"     " + Widen(BW_PUBLISHER_URL, CP_UTF8);
}

std::wstring ComputerName() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
    ::GetComputerNameW(name, &n);
    return name;
}

// A window of a class of our own that counts the host messages it gets, and when.
struct Probe {
    static inline int received = 0;
    static inline int received_while_box_open = 0;
    static inline bool box_closed = false;
    static inline DWORD first_tick = 0;
    HWND window = nullptr;

    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
        if (m == kHostMessage) {
            if (received++ == 0) first_tick = ::GetTickCount();
            if (!box_closed) ++received_while_box_open;
            Check(wp == 0 && lp == 0, "the host message carries zero parameters");
            return 0;
        }
        return ::DefWindowProcW(w, m, wp, lp);
    }
    Probe(const std::wstring& cls, const std::wstring& title) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = cls.c_str();
        ::RegisterClassW(&wc);
        window = ::CreateWindowExW(0, cls.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                   nullptr, nullptr, wc.hInstance, nullptr);
        Check(window != nullptr, "create the probe window of class " + Narrow(cls));
    }
    ~Probe() {
        if (window != nullptr) ::DestroyWindow(window);
    }
};

// Checks one box against the language; closes it; returns the box text.
std::wstring CheckBox(HWND box, bool russian) {
    CheckEqual(WindowText(box), ExpectedCaption(russian), "report box caption");
    const std::wstring text = BoxText(box);
    const std::wstring& closing = russian ? kClosingRu : kClosingEn;
    const std::wstring first = (russian ? kLabelRu : kLabelEn) + ComputerName() + L"\r\n";
    CheckEqual(text.substr(0, first.size()), first, "report box text begins with the computer line");
    Check(text.size() > closing.size() && text.compare(text.size() - closing.size(), closing.size(), closing) == 0,
          "report box text ends with the closing sentence: \"" + Show(text) + "\"");
    CheckBoxStyle(box, IDI_INFORMATION);
    return text;
}

int ScenarioReport(const std::wstring& exe, bool russian, const std::string& lcid_arg,
                   const std::vector<std::wstring>& args) {
    const DWORD want_lcid = lcid_arg == "auto" ? ::GetUserDefaultLCID() : std::strtoul(lcid_arg.c_str(), nullptr, 0);
    if (want_lcid == 0x419 && ::GetUserDefaultLCID() != 0x419) {
        std::fprintf(stderr, "skipped: the Russian locale is not available to Wine (generate ru_RU.UTF-8)\n");
        return kSkip;
    }
    Probe probe(L"BwNoArgumentsProbe", L"probe");
    Child child;
    if (!Start(child, exe, args)) return 1;
    HWND box = WaitBox(child);
    Check(box != nullptr, "the report box appears");
    if (box == nullptr) return 1;
    const std::wstring text = CheckBox(box, russian);
    CloseBox(box);
    Check(WaitExit(child) == 0, "the program ends with exit code 0 after its box is closed");
    PumpFor(300);
    Check(Probe::received == 0, "no host message is posted when no host was named");

    const std::wstring& closing = russian ? kClosingRu : kClosingEn;
    const std::wstring report = text.size() >= closing.size() ? text.substr(0, text.size() - closing.size()) : text;
    const auto c = ReadClipboard();
    auto has = [&](UINT f) {
        for (const UINT g : c.formats) if (g == f) return true;
        return false;
    };
    Check(has(CF_TEXT) && has(CF_LOCALE), "the clipboard lists CF_TEXT and CF_LOCALE");
    Check(c.has_text, "the clipboard holds CF_TEXT");
    // The box shows the same bytes through the program's ANSI code page.
    CheckEqual(Widen(c.text, CP_ACP), report, "CF_TEXT is the report without the closing sentence");
    Check(c.has_locale && c.locale == want_lcid,
          "CF_LOCALE is the locale at start: got 0x" + std::to_string(c.locale) + " (decimal), want " +
              std::to_string(want_lcid));
    Check(LocalePlacedBeforeText(c), "the program placed CF_LOCALE itself, before CF_TEXT (the system's own would follow it)");
    if (russian) {
        Check(c.has_unicode, "the system derives CF_UNICODETEXT");
        CheckEqual(c.unicode, report, "CF_UNICODETEXT shows the Russian report");
    }
    return g_failures == 0 ? 0 : 1;
}

int ScenarioHost(const std::wstring& exe, const std::wstring& cls, const std::vector<std::wstring>& args) {
    Probe probe(cls, L"host probe");
    Child child;
    if (!Start(child, exe, args)) return 1;
    HWND box = WaitBox(child);
    Check(box != nullptr, "the report box appears");
    if (box == nullptr) return 1;
    PumpFor(300);
    Check(Probe::received == 0, "no host message while the box is open");
    const DWORD closed_at = ::GetTickCount();
    Probe::box_closed = true;
    CloseBox(box);
    Check(WaitExit(child) == 0, "the program ends with exit code 0");
    PumpFor(500);
    Check(Probe::received == 1, "exactly one host message arrives: got " + std::to_string(Probe::received));
    Check(Probe::received_while_box_open == 0, "the host message arrives only after the box is closed");
    Check(Probe::received == 0 || Probe::first_tick >= closed_at, "the host message is later than the closing");
    return g_failures == 0 ? 0 : 1;
}

int ScenarioSecondCopy(const std::wstring& exe) {
    Child first, second;
    if (!Start(first, exe, {})) return 1;
    HWND box1 = WaitBox(first);
    Check(box1 != nullptr, "the first copy shows its box");
    if (box1 == nullptr) return 1;
    if (!Start(second, exe, {})) return 1;
    HWND box2 = WaitBox(second);
    Check(box2 != nullptr, "a second copy started while the first shows its box shows its own box");
    if (box2 != nullptr) {
        CheckBox(box2, false);
        CloseBox(box2);
        Check(WaitExit(second) == 0, "the second copy ends with exit code 0");
    }
    Check(::IsWindow(box1) != FALSE, "the first copy's box is still open");
    CloseBox(box1);
    Check(WaitExit(first) == 0, "the first copy ends with exit code 0");
    return g_failures == 0 ? 0 : 1;
}

int ScenarioFront(const std::wstring& exe) {
    Child first, second;
    if (!Start(first, exe, {})) return 1;
    HWND box1 = WaitBox(first);
    Check(box1 != nullptr, "the first copy shows its box");
    if (box1 == nullptr) return 1;
    // A window with the bare caption, as an earlier version of the program shows it.
    Probe titled(L"BwBareCaptionWindow", kCaptionEn);
    ::SetForegroundWindow(box1);
    PumpFor(200);
    PutSentinel();
    if (!Start(second, exe, {})) return 1;
    bool box_seen = false;
    long code = -1;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < kExitTimeoutMs) {
        if (BoxOf(second) != nullptr) box_seen = true;
        if (::WaitForSingleObject(second.pi.hProcess, 10) != WAIT_TIMEOUT) {
            DWORD c = 0;
            ::GetExitCodeProcess(second.pi.hProcess, &c);
            code = static_cast<long>(c);
            break;
        }
        Pump();
    }
    Check(code == 0, "the second copy ends by itself with exit code 0: got " + std::to_string(code));
    Check(!box_seen, "the second copy shows no box");
    PumpFor(200);
    Check(::GetForegroundWindow() == titled.window, "the second copy brings the titled window to the front");
    CheckSentinelKept("the second copy");
    CloseBox(box1);
    Check(WaitExit(first) == 0, "the first copy ends with exit code 0");
    return g_failures == 0 ? 0 : 1;
}

bool CopyWithChange(const std::wstring& from, const std::wstring& to, bool change) {
    HANDLE in = ::CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    std::vector<unsigned char> bytes(::GetFileSize(in, nullptr));
    DWORD got = 0;
    const bool read = ::ReadFile(in, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
    ::CloseHandle(in);
    if (!read || bytes.empty()) return false;
    // The last byte lies in the trailing symbol data, which the loader never reads: the copy still
    // loads and runs, and only the checksum can tell the difference.
    if (change) bytes.back() ^= 0x20;
    HANDLE out = ::CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) return false;
    DWORD put = 0;
    const bool written = ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
    ::CloseHandle(out);
    return written;
}

int ScenarioAltered(const std::wstring& exe) {
    wchar_t tmp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, tmp);
    const std::wstring stem = std::wstring(tmp) + L"bw_e2e_" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring same = stem + L"_copy.exe", altered = stem + L"_altered.exe";
    Check(CopyWithChange(exe, same, false) && CopyWithChange(exe, altered, true), "make the copies of the program");
    if (g_failures != 0) return 1;
    {
        // The unaltered copy runs: the copying is not what stops the altered one.
        Child child;
        if (Start(child, same, {})) {
            HWND box = WaitBox(child);
            Check(box != nullptr, "an unaltered copy shows its box");
            if (box != nullptr) CloseBox(box);
            Check(WaitExit(child) == 0, "an unaltered copy ends with exit code 0");
        }
    }
    PutSentinel();
    {
        Child child;
        if (Start(child, altered, {})) {
            HWND box = WaitBox(child, kExitTimeoutMs);
            Check(box == nullptr, "a copy with one byte changed shows no box");
            if (box != nullptr) CloseBox(box);
            const long code = WaitExit(child);
            Check(code != 0 && code != -1, "a copy with one byte changed ends by itself with a non-zero exit code: got " +
                                               std::to_string(code));
        }
    }
    CheckSentinelKept("the altered copy");
    ::DeleteFileW(same.c_str());
    ::DeleteFileW(altered.c_str());
    return g_failures == 0 ? 0 : 1;
}

// The whole live report as the clipboard holds it, section by section, in the form the prefix's
// Windows version selects: "nt" (the hardware sections the Wine machine's tables and devices offer)
// or "9x" (the processor listing from CPUID in place of every hardware section, the ROM BIOS form).
// Pieces must stand in this order; the report box was checked by the other scenarios.
std::size_t Expect(const std::string& report, std::size_t from, const std::string& piece, const std::string& what) {
    const std::size_t at = report.find(piece, from);
    Check(at != std::string::npos, what + ": \"" + Show(Widen(piece, CP_ACP)) + "\" after offset " +
                                       std::to_string(from) + " of \"" + Show(Widen(report, CP_ACP)) + "\"");
    return at == std::string::npos ? from : at + piece.size();
}

void ExpectAbsent(const std::string& report, const std::string& piece, const std::string& what) {
    Check(report.find(piece) == std::string::npos, what + ": \"" + Show(Widen(report, CP_ACP)) + "\"");
}

// Bit 28 of EDX of leaf 1: what the listing marks with " HT ".
bool HyperThreadingFlag() {
    unsigned eax = 1, ebx = 0, ecx = 0, edx = 0;
    __asm__ volatile("cpuid" : "+a"(eax), "=b"(ebx), "+c"(ecx), "=d"(edx));
    return (edx >> 28) & 1U;
}

int ScenarioSections(const std::wstring& exe, const std::string& form) {
    Child child;
    if (!Start(child, exe, {})) return 1;
    HWND box = WaitBox(child);
    Check(box != nullptr, "the report box appears");
    if (box == nullptr) return 1;
    CloseBox(box);
    Check(WaitExit(child) == 0, "the program ends with exit code 0 after its box is closed");
    const auto c = ReadClipboard();
    Check(c.has_text, "the clipboard holds CF_TEXT");
    const std::string& r = c.text;
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    ::GetVersionExA(&v);

    std::size_t at = Expect(r, 0, "COMPUTER " + Narrow(ComputerName()) + "\r\n", "the first line");
    if (form == "9x") {
        Check(v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS, "the prefix reports the Windows 9x family");
        SYSTEM_INFO si{};
        ::GetSystemInfo(&si);
        const bool ht = HyperThreadingFlag();
        unsigned packages = si.dwNumberOfProcessors;
        if (packages > 1 && ht) packages >>= 1;
        at = Expect(r, at, "\r\nProcessor" + std::string(packages > 1 ? "s\r\n" + std::to_string(si.dwNumberOfProcessors) + " x " : "\r\n"),
                    "the listing header and count");
        at = Expect(r, at, ht ? " HT at " : " at ", "the hyper-threading mark and the speed word");
        const std::size_t speed_end = r.find("\r\n", at);
        Check(speed_end != std::string::npos && (r.compare(speed_end - 4, 4, " MHz") == 0 || r.compare(speed_end - 4, 4, " GHz") == 0),
              "the measured speed with its unit");
        at = Expect(r, at, "\r\nx86 Family ", "the signature line");
        at = Expect(r, at, "\r\n\r\nBIOS\r\n", "the ROM BIOS header");
        at = Expect(r, at, "\r\n\r\nOPERATING SYSTEM\r\nMicrosoft Windows 98", "the operating-system line");
        for (const char* hardware : {"MEMORY", "VIDEO ADAPTER", "SYSTEM SLOTS", "DISK", "BATTERY", "Date of installation"})
            ExpectAbsent(r, hardware, std::string("the 9x form has no \"") + hardware + "\" piece");
    } else {
        Check(v.dwPlatformId == VER_PLATFORM_WIN32_NT, "the prefix reports the NT family");
        at = Expect(r, at, "\r\n\r\nMEMORY ", "the total-memory line (Wine's table has no memory array)");
        at = Expect(r, at, " MB\r\n", "the total-memory unit");
        at = Expect(r, at, "\r\nVIDEO ADAPTER Wine Adapter.\r\nMax. resolution of current display is ", "the video section");
        at = Expect(r, at, "\r\n\r\nDISK", "the disks section");
        at = Expect(r, at, "\r\n\r\nBIOS\r\n", "the registry BIOS header");
        at = Expect(r, at, "\r\n\r\nOPERATING SYSTEM\r\n", "the operating-system header");
        at = Expect(r, at, ".\r\nDate of installation or a landmark upgrade: ", "the install date");
    }
    const std::string wine = "\r\nThat's Linux in fact.";
    Check(r.size() >= wine.size() && r.compare(r.size() - wine.size(), wine.size(), wine) == 0,
          "the report ends with the Wine line");
    return g_failures == 0 ? 0 : 1;
}

// A Russian user whose ANSI code page is 1252 (Wine: LANG=ru_RU.UTF-8, LC_CTYPE=en_US.UTF-8). The
// report is Windows-1251 bytes whatever the code page; the box can only show them through 1252, and
// the clipboard's CF_LOCALE is what makes the system derive the Russian Unicode text from them.
int ScenarioWestern(const std::wstring& exe) {
    if (::GetUserDefaultLCID() != 0x419 || ::GetACP() != 1252) {
        std::fprintf(stderr, "skipped: needs locale 0x419 on code page 1252, got 0x%lx on %u\n",
                     static_cast<unsigned long>(::GetUserDefaultLCID()), ::GetACP());
        return kSkip;
    }
    Child child;
    if (!Start(child, exe, {})) return 1;
    HWND box = WaitBox(child);
    Check(box != nullptr, "the report box appears");
    if (box == nullptr) return 1;
    CheckEqual(WindowText(box), Widen(InCodePage(ExpectedCaption(true), 1251), CP_ACP),
               "the Russian caption's bytes, as code page 1252 shows them");
    CloseBox(box);
    Check(WaitExit(child) == 0, "the program ends with exit code 0 after its box is closed");

    const auto c = ReadClipboard();
    Check(c.has_text, "the clipboard holds CF_TEXT");
    Check(c.has_locale && c.locale == 0x419, "CF_LOCALE is 0x419: got " + std::to_string(c.locale) + " (decimal)");
    Check(LocalePlacedBeforeText(c), "the program placed CF_LOCALE itself, before CF_TEXT (the system's own would follow it)");
    // The expected Russian report: the program's Windows-1251 bytes read as Windows-1251.
    const std::wstring russian = Widen(c.text, 1251);
    const std::wstring first = kLabelRu + ComputerName() + L"\r\n";
    const std::wstring wine = L"\r\nНа самом деле это Linux.";
    CheckEqual(russian.substr(0, first.size()), first, "the report begins with the Russian computer line");
    Check(russian.find(L"\r\n\r\nОПЕРАЦИОННАЯ СИСТЕМА\r\n") != std::wstring::npos,
          "the report has the Russian operating-system header: \"" + Show(russian) + "\"");
    Check(russian.size() >= wine.size() && russian.compare(russian.size() - wine.size(), wine.size(), wine) == 0,
          "the report ends with the Russian Wine line");
    Check(Widen(c.text, CP_ACP) != russian, "code page 1252 alone would not give the Russian text");
    Check(c.has_unicode, "the system derives CF_UNICODETEXT");
    CheckEqual(c.unicode, russian, "CF_UNICODETEXT is the Russian report");
    return g_failures == 0 ? 0 : 1;
}

// The error path of the run: another program holds the clipboard longer than the program retries.
// It shows an error box with the bare caption and the error icon, never the report box, leaves the
// clipboard as it was, posts nothing to the host window it was given, and exits with 1.
int ScenarioHeld(const std::wstring& exe, const std::wstring& cls, const std::vector<std::wstring>& args) {
    Probe probe(cls, L"host probe");
    PutSentinel();
    HWND holder = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                                    nullptr);
    Check(holder != nullptr && ::OpenClipboard(holder), "hold the clipboard");
    Child child;
    if (!Start(child, exe, args)) return 1;
    HWND box = WaitBox(child);
    Check(box != nullptr, "an error box appears");
    if (box != nullptr) {
        CheckEqual(WindowText(box), kCaptionEn, "the error box's caption is the bare product caption");
        CheckEqual(BoxText(box), L"the system clipboard cannot be opened: another program holds it",
                   "the error box names what failed");
        CheckBoxStyle(box, IDI_ERROR);
        CloseBox(box);
    }
    bool another_box = false;
    long code = -1;
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < kExitTimeoutMs) {
        if (HWND b = BoxOf(child); b != nullptr && b != box) another_box = true;
        if (::WaitForSingleObject(child.pi.hProcess, 10) != WAIT_TIMEOUT) {
            DWORD c = 0;
            ::GetExitCodeProcess(child.pi.hProcess, &c);
            code = static_cast<long>(c);
            break;
        }
        Pump();
    }
    Check(!another_box, "no report box follows the error box");
    Check(code == 1, "the program ends with exit code 1: got " + std::to_string(code));
    ::CloseClipboard();
    ::DestroyWindow(holder);
    PumpFor(500);
    Check(::IsWindow(probe.window) != FALSE, "the host window exists throughout");
    Check(Probe::received == 0, "no host message: got " + std::to_string(Probe::received));
    CheckSentinelKept("the failed run");
    return g_failures == 0 ? 0 : 1;
}

int Usage() {
    std::fprintf(stderr, "usage: e2e_driver report|host|second|front|altered|sections|western|held EXE [options] [-- ARGS...]\n");
    return 2;
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 3) return Usage();
    const std::wstring scenario = argv[1];
    // A Unix path (as CTest hands it) is reached through Wine's drive Z:.
    const std::wstring exe = argv[2][0] == L'/' ? L"Z:" + std::wstring(argv[2]) : std::wstring(argv[2]);
    std::string expect = "en", lcid = "auto", form = "nt";
    std::wstring cls;
    std::vector<std::wstring> args;
    for (int i = 3; i < argc; ++i) {
        const std::wstring a = argv[i];
        if (a == L"--") {
            args.assign(argv + i + 1, argv + argc);
            break;
        }
        if (i + 1 >= argc) return Usage();
        if (a == L"--expect") expect = Narrow(argv[++i]);
        else if (a == L"--lcid") lcid = Narrow(argv[++i]);
        else if (a == L"--class") cls = argv[++i];
        else if (a == L"--form") form = Narrow(argv[++i]);
        else return Usage();
    }
    ::LocalFree(argv);
    if (scenario == L"report") return ScenarioReport(exe, expect == "ru", lcid, args);
    if (scenario == L"host") return ScenarioHost(exe, cls, args);
    if (scenario == L"second") return ScenarioSecondCopy(exe);
    if (scenario == L"front") return ScenarioFront(exe);
    if (scenario == L"altered") return ScenarioAltered(exe);
    if (scenario == L"sections") return ScenarioSections(exe, form);
    if (scenario == L"western") return ScenarioWestern(exe);
    if (scenario == L"held") return ScenarioHeld(exe, cls, args);
    return Usage();
}
