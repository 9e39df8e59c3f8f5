#include "report/int_clipboard.h"

#include <string>

namespace bw::report {

TIntClipboard::~TIntClipboard() {
    if (session_) session_->Close();
}

void TIntClipboard::Open() {
    if (open_count_ == 0) {
        session_ = desktop_.OpenClipboard();
        if (!session_) throw ClipboardError("the system clipboard cannot be opened: another program holds it");
        emptied_ = false;
    }
    ++open_count_;
    PutLocale();
}

void TIntClipboard::Close() {
    if (open_count_ == 0) return;
    PutLocale();
    if (--open_count_ == 0) {
        session_->Close();
        session_.reset();
    }
}

void TIntClipboard::Clear() {
    Open();
    session_->Empty();
    emptied_ = true;
    Close();
}

void TIntClipboard::SetText(std::string_view text) {
    Open();
    // Whatever happens below, the transaction is closed again (and the locale stored last).
    struct Closer {
        TIntClipboard& clipboard;
        ~Closer() { clipboard.Close(); }
    } closer{*this};
    std::string block(text);
    block.push_back('\0');
    if (!emptied_) Clear();
    session_->SetData(kCfText, block);
}

void TIntClipboard::PutLocale() {
    const char block[4] = {static_cast<char>(lcid_ & 0xFF), static_cast<char>((lcid_ >> 8) & 0xFF),
                           static_cast<char>((lcid_ >> 16) & 0xFF), static_cast<char>((lcid_ >> 24) & 0xFF)};
    // A locale that cannot be stored is not worth failing the transaction for.
    session_->SetData(kCfLocale, std::string_view(block, sizeof block));
}

}  // namespace bw::report
