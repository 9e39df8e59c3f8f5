// The clipboard with locale: every transaction leaves the user's locale identifier (CF_LOCALE) beside
// the text, so programs that paste the single-byte report as Unicode convert it with the right code page.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/desktop.h"

namespace bw::report {

inline constexpr std::uint32_t kCfText = 1;
inline constexpr std::uint32_t kCfLocale = 16;

// The system clipboard could not be opened (another program kept it past the retry).
class ClipboardError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TIntClipboard {
public:
    TIntClipboard(platform::Desktop& desktop, std::uint32_t lcid) : desktop_(desktop), lcid_(lcid) {}
    TIntClipboard(const TIntClipboard&) = delete;
    TIntClipboard& operator=(const TIntClipboard&) = delete;
    ~TIntClipboard();

    // Nested opens count; only the outermost opens the system clipboard. Each stores the locale after.
    void Open();
    // Stores the locale, then only the outermost close closes the system clipboard.
    void Close();
    // Empties the clipboard (as its own nested transaction).
    void Clear();
    // The bytes plus a terminating zero under CF_TEXT, emptying the clipboard first.
    void SetText(std::string_view text);

private:
    void PutLocale();

    platform::Desktop& desktop_;
    std::uint32_t lcid_;
    std::unique_ptr<platform::ClipboardSession> session_;
    int open_count_ = 0;
    bool emptied_ = false;
};

}  // namespace bw::report
