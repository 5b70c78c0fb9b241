#pragma once
// Text that a renderer builds in order and hands on in pieces: the text is
// gathered until it passes a piece's size, then given to the sink and let go,
// so a report of tens of megabytes is never held whole. Without a sink the
// text stays whole, for the callers that want the string.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "output/Pieces.h"

namespace morvane {

class TPieceText {
public:
    static constexpr std::size_t kPiece = std::size_t{64} * 1024;

    TPieceText() = default;
    explicit TPieceText(const TPutPiece* sink) : sink_(sink) {}

    std::string& Text() { return text_; }
    // A text of a piece or more goes on as it is, after what came before it.
    TPieceText& operator+=(std::string_view s) {
        if (sink_ && s.size() >= kPiece) {
            Flush();
            (*sink_)(s);
        } else {
            text_ += s;
        }
        return *this;
    }
    TPieceText& operator+=(char c) {
        text_ += c;
        return *this;
    }

    // Called between rows: passes the gathered text on once it is a piece.
    void Spill() {
        if (sink_ && text_.size() >= kPiece) Flush();
    }
    // Passes on whatever is gathered (the end of the text).
    void Flush() {
        if (!sink_ || text_.empty()) return;
        (*sink_)(text_);
        text_.clear();
    }
    // The whole text, when there is no sink.
    std::string Take() { return std::move(text_); }

private:
    const TPutPiece* sink_ = nullptr;
    std::string text_;
};

} // namespace morvane
