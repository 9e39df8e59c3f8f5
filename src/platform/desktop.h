// The interactive side of a run: single instance, windows, clipboard, message box.
// The console tools and the snapshot fill it with an inert implementation.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bw::platform {

using WindowId = std::uintptr_t;  // 0 = none

// One open transaction on the system clipboard; closing happens in Close() or the destructor.
class ClipboardSession {
public:
    virtual ~ClipboardSession() = default;
    virtual bool Empty() = 0;
    // Stores a moveable, shareable global block holding the bytes under the format.
    virtual bool SetData(std::uint32_t format, std::string_view bytes) = 0;
    virtual void Close() = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    // Creates the named 64-byte shared-memory marker (kept for the process life);
    // true when it already existed.
    virtual bool CreateInstanceMarker(std::string_view name) = 0;
    virtual WindowId FindTopLevelByTitle(std::string_view title) = 0;
    virtual WindowId FindTopLevelByClass(std::string_view class_name) = 0;
    virtual void BringToFront(WindowId window) = 0;
    virtual void Post(WindowId window, std::uint32_t message) = 0;
    // Opens the clipboard, retrying for about a second while another program holds it;
    // nullptr when it cannot be opened.
    virtual std::unique_ptr<ClipboardSession> OpenClipboard() = 0;
    // Shows a modal message box and waits for it to be closed.
    virtual void ShowMessage(std::string_view text, std::string_view caption, std::uint32_t style,
                             std::uint16_t language) = 0;
    // True when the program's own executable file is unaltered (always true where not checkable).
    virtual bool OwnImageIntact() = 0;
};

}  // namespace bw::platform
