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
    // Whole lines made elsewhere (several rows at once): passed on where a
    // Spill after each line would have cut them, so a piece still ends at a
    // line's end and is never much more than a piece.
    void AppendLines(std::string_view lines) {
        if (!sink_) {
            text_ += lines;
            return;
        }
        while (!lines.empty()) {
            const std::size_t room = kPiece > text_.size() ? kPiece - text_.size() : 0;
            const std::size_t end = lines.find('\n', room > 0 ? room - 1 : 0);
            const std::size_t take = end == std::string_view::npos ? lines.size() : end + 1;
            text_.append(lines.substr(0, take));
            lines.remove_prefix(take);
            Spill();
        }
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
