#pragma once
// A small streaming JSON writer for the CLI's reports (UTF-8 in, UTF-8 out;
// invalid UTF-8 in a string is written as U+FFFD so the output stays valid).
// It keeps the whole text, or, given a sink, hands the text on in pieces as
// it grows, so that a report of any size needs only a piece's memory.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "output/Pieces.h"

namespace morvane {

class TJsonWriter {
public:
    explicit TJsonWriter(bool pretty = true) : pretty_(pretty) {}
    // Hands the text to sink in pieces of about kPieceBytes; what is left at
    // the end goes on with Flush.
    explicit TJsonWriter(TPutPiece sink, bool pretty = true);
    static constexpr std::size_t kPieceBytes = std::size_t{64} * 1024;
    TJsonWriter& BeginObject();
    TJsonWriter& EndObject();
    TJsonWriter& BeginArray();
    TJsonWriter& EndArray();
    TJsonWriter& Key(std::string_view key);
    TJsonWriter& String(std::string_view s);
    TJsonWriter& Number(uint64_t v);
    TJsonWriter& Signed(int64_t v);
    // A fraction written with a fixed number of decimals (shares, percentages).
    TJsonWriter& Decimal(double v, int decimals);
    TJsonWriter& Bool(bool v);
    TJsonWriter& Null();
    // Without a sink the whole text; with one, what is not handed on yet.
    const std::string& Text() const { return out_; }
    // The whole text, moved out (the writer is left empty).
    std::string TakeText() { return std::move(out_); }
    // Hands what is held to the sink (nothing without one).
    void Flush();

private:
    void Separate();
    void Newline();
    // Hands the text on once a piece is full.
    void Pass() {
        if (sink_ && out_.size() >= kPieceBytes) Flush();
    }
    std::string out_;
    TPutPiece sink_;
    std::vector<bool> first_;
    bool afterKey_ = false;
    bool pretty_;
};

std::string JsonEscape(std::string_view s);
// The same, appended to out.
void AppendJsonEscaped(std::string& out, std::string_view s);

} // namespace morvane
