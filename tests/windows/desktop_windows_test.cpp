// The Windows backends against the real system (run under Wine).
#include <gtest/gtest.h>
#include "platform/windows/win32.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/backends.h"

namespace {

using namespace std::chrono_literals;
using bw::platform::MakeNativeDesktop;
using bw::platform::MakeNativeSystemInfo;

// The process id keeps test programs running at the same time apart, and the tick count separates
// later runs. Two calls with the same stem within one tick give equal names, so a test keeps the
// result and gives each kind of name its own stem.
std::string UniqueName(const char* stem) {
    return std::string(stem) + std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(::GetTickCount());
}

TEST(WindowsSystem, NamesAndLocaleComeFromTheSystem) {
    auto sys = MakeNativeSystemInfo();
    const std::string name = sys->ComputerName();
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 15u);
    // A zero inside the string would mean that the terminator or the unused rest of a buffer was
    // taken along with the name.
    EXPECT_EQ(name.find('\0'), std::string::npos);
    EXPECT_EQ(sys->UserDefaultLcid(), ::GetUserDefaultLCID());
    const auto f = sys->UserLocaleFormat();
    EXPECT_FALSE(f.short_date.empty());
    EXPECT_FALSE(f.decimal.empty());
}

TEST(WindowsDesktop, InstanceMarkerIsNewOnceThenExists) {
    auto desktop = MakeNativeDesktop();
    const std::string name = UniqueName("bw_test_marker_");
    // The result tells whether the name existed already, so the first creation gives false and the
    // second, below, true.
    EXPECT_FALSE(desktop->CreateInstanceMarker(name));
    // A second creation, as a second copy of the program would make, finds it.
    auto other = MakeNativeDesktop();
    EXPECT_TRUE(other->CreateInstanceMarker(name));
}

TEST(WindowsDesktop, FindsTopLevelWindowsByTitleAndByClassAndPosts) {
    auto desktop = MakeNativeDesktop();
    const std::string cls = UniqueName("BwTestClass");
    const std::string title = UniqueName("Bw test window ");
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = cls.c_str();
    ASSERT_NE(::RegisterClassA(&wc), 0);
    // No parent makes it a top-level window, and without WS_VISIBLE it stays hidden, so the
    // searches below must find windows that are not shown.
    HWND w = ::CreateWindowExA(0, cls.c_str(), title.c_str(), WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(desktop->FindTopLevelByTitle(title), reinterpret_cast<bw::platform::WindowId>(w));
    EXPECT_EQ(desktop->FindTopLevelByClass(cls), reinterpret_cast<bw::platform::WindowId>(w));
    // One letter more must find nothing: the whole title or class name has to match, not just its
    // beginning.
    EXPECT_EQ(desktop->FindTopLevelByTitle(title + "x"), 0u);
    EXPECT_EQ(desktop->FindTopLevelByClass(cls + "x"), 0u);

    desktop->Post(reinterpret_cast<bw::platform::WindowId>(w), 0x8000);
    MSG msg{};
    // A posted message goes to the queue of the thread that created the window, which is this one,
    // so it can be taken out here without a message loop. The equal lower and upper limits let no
    // other message through.
    EXPECT_TRUE(::PeekMessageA(&msg, w, 0x8000, 0x8000, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(msg.lParam, 0);
    ::DestroyWindow(w);
    ::UnregisterClassA(cls.c_str(), wc.hInstance);
}

TEST(WindowsDesktop, ClipboardHoldsExactlyWhatWasStoredAfterTheEmptying) {
    auto desktop = MakeNativeDesktop();
    auto session = desktop->OpenClipboard();
    ASSERT_TRUE(session);
    // The length is given because a view made from the literal alone would end at the first zero
    // byte. The bytes are 0x0419 in little-endian order, unlike the 0x0409 stored later, so the
    // final check can tell the two apart.
    ASSERT_TRUE(session->SetData(CF_LOCALE, std::string_view("\x19\x04\x00\x00", 4)));
    ASSERT_TRUE(session->Empty());  // removes what was stored before it
    const char text[] = "line 1\r\nline 2";
    // sizeof counts the closing zero, which CF_TEXT data must end with: 14 characters and the zero
    // make 15 bytes.
    ASSERT_TRUE(session->SetData(CF_TEXT, std::string_view(text, sizeof text)));
    ASSERT_TRUE(session->SetData(CF_LOCALE, std::string_view("\x09\x04\x00\x00", 4)));
    session->Close();
    session->Close();  // closing twice is harmless

    ASSERT_TRUE(::OpenClipboard(nullptr));
    // The clipboard owns the handles it gives out: they are locked and unlocked here, never freed.
    HANDLE t = ::GetClipboardData(CF_TEXT);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(static_cast<const char*>(::GlobalLock(t)), text);
    ::GlobalUnlock(t);
    HANDLE l = ::GetClipboardData(CF_LOCALE);
    ASSERT_NE(l, nullptr);
    std::uint32_t lcid = 0;
    std::memcpy(&lcid, ::GlobalLock(l), 4);
    ::GlobalUnlock(l);
    EXPECT_EQ(lcid, 0x409u);
    ::CloseClipboard();
}

// Holds the system clipboard from another thread for a while, as another program would.
void HoldClipboard(std::chrono::milliseconds how_long, bool& opened) {
    // Written before the sleep but read by the test only after join, so the two threads never
    // touch it at once. If the opening fails, the test stops at its check of this flag instead of
    // judging a wait that had no holder.
    opened = ::OpenClipboard(nullptr) != FALSE;
    std::this_thread::sleep_for(how_long);
    if (opened) ::CloseClipboard();
}

TEST(WindowsDesktop, ClipboardOpenWaitsAboutASecondForAnotherHolder) {
    auto desktop = MakeNativeDesktop();
    {
        bool held = false;
        std::thread holder(HoldClipboard, 300ms, std::ref(held));
        // Gives the other thread time to take the clipboard first; about 250 ms of its hold are
        // then left to wait out.
        std::this_thread::sleep_for(50ms);
        auto session = desktop->OpenClipboard();
        // The join comes before the assertions: a failed ASSERT returns from the test, and
        // destroying a thread not yet joined would end the whole program.
        holder.join();
        ASSERT_TRUE(held);
        EXPECT_TRUE(session) << "a short hold is waited out";
    }
    {
        bool held = false;
        // Some 2450 ms of this hold remain when the opening starts, more than the 2000 ms allowed
        // below, so the failure has to come from the backend's own time limit.
        std::thread holder(HoldClipboard, 2500ms, std::ref(held));
        std::this_thread::sleep_for(50ms);
        const auto start = std::chrono::steady_clock::now();
        auto session = desktop->OpenClipboard();
        const auto waited = std::chrono::steady_clock::now() - start;
        holder.join();
        ASSERT_TRUE(held);
        EXPECT_FALSE(session) << "a long hold ends in failure";
        EXPECT_GE(waited, 800ms);
        EXPECT_LE(waited, 2000ms);
    }
}

TEST(WindowsDesktop, OwnImageOfALinkedProgramIsIntact) {
    // The linker writes the header checksum of the test program; an altered copy is the
    // end-to-end tests' business.
    EXPECT_TRUE(MakeNativeDesktop()->OwnImageIntact());
}

}  // namespace
