/*
 * Builds JSON one call at a time, so callers give keys and values and the writer adds commas, line
 * breaks and escapes. A value call runs Separate for what must come before it, appends its text to
 * out_, then lets Pass hand on a full piece. first_ holds a flag for each open container, and
 * afterKey_ marks a key still waiting for its value. Begin and End calls must pair up, since
 * nothing here checks the nesting.
 */
#include "render/Json.h"

#include <cstdio>

#include "lowlevel/Utf8.h"

namespace morvane {

std::string JsonEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    AppendJsonEscaped(out, s);
    return out;
}

void AppendJsonEscaped(std::string& out, std::string_view s) {
    out.push_back('"');
    // The step is left to the body: one byte for ASCII, the decoded length for anything else.
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 15]);
                } else {
                    out.push_back(char(c));
                }
            }
            ++i;
            continue;
        }
        // A report is UTF-8: a byte that does not begin a well-formed
        // character (a file name from the command line can hold any bytes)
        // becomes U+FFFD, so readers of the report never meet one.
        const TUtf8Char ch = Utf8CharAt(s, i);
        if (ch.Valid)
            out.append(s.substr(i, ch.Length));
        else
            out += "\xEF\xBF\xBD";
        i += ch.Length;
    }
    out.push_back('"');
}

TJsonWriter::TJsonWriter(TPutPiece sink, bool pretty) : sink_(std::move(sink)), pretty_(pretty) {
    // Pass looks at the size only after an append, so a piece can run past 64 KiB; the extra
    // quarter leaves room for that.
    out_.reserve(kPieceBytes + kPieceBytes / 4);
}

void TJsonWriter::Flush() {
    // The sink has to use the text before it returns, because out_ is cleared right after.
    if (!sink_ || out_.empty()) return;
    sink_(out_);
    out_.clear();
}

void TJsonWriter::Newline() {
    if (!pretty_) return;
    out_.push_back('\n');
    // One space per open container. The End methods pop first_ before coming here, so the closing
    // bracket lines up with the line that opened it.
    out_.append(first_.size(), ' ');
}

void TJsonWriter::Separate() {
    // The key already wrote the comma and the line break, so its value adds neither.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!first_.empty()) {
        // The flag is true until the container gets its first item: in [1,2] the 1 clears it
        // without a comma, and the 2 then writes one.
        if (!first_.back()) out_.push_back(',');
        first_.back() = false;
        Newline();
    }
}

TJsonWriter& TJsonWriter::BeginObject() {
    Separate();
    out_.push_back('{');
    first_.push_back(true);
    Pass();
    return *this;
}
TJsonWriter& TJsonWriter::EndObject() {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) Newline();
    out_.push_back('}');
    Pass();
    return *this;
}
TJsonWriter& TJsonWriter::BeginArray() {
    Separate();
    out_.push_back('[');
    first_.push_back(true);
    Pass();
    return *this;
}
TJsonWriter& TJsonWriter::EndArray() {
    const bool empty = first_.back();
    first_.pop_back();
    if (!empty) Newline();
    out_.push_back(']');
    Pass();
    return *this;
}
TJsonWriter& TJsonWriter::Key(std::string_view key) {
    Separate();
    AppendJsonEscaped(out_, key);
    out_ += pretty_ ? ": " : ":";
    afterKey_ = true;
    // A piece may end between a key and its value; afterKey_ outlives the flush, so the value
    // still follows correctly.
    Pass();
    return *this;
}
TJsonWriter& TJsonWriter::String(std::string_view s) {
    Separate();
    AppendJsonEscaped(out_, s);
    Pass();
    return *this;
}
TJsonWriter& TJsonWriter::Number(uint64_t v) {
    Separate();
    out_ += std::to_string(v);
    Pass();
    return *this;
}
TJsonWriter& TJsonWriter::Signed(int64_t v) {
    Separate();
    out_ += std::to_string(v);
    Pass();
    return *this;
}
TJsonWriter& TJsonWriter::Decimal(double v, int decimals) {
    Separate();
    char buf[64];
    if (!(v == v) || v > 1e300 || v < -1e300) v = 0; // JSON has no NaN or infinity
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    for (char* c = buf; *c; ++c)
        if (*c == ',') *c = '.'; // whatever the locale's decimal mark
    out_ += buf;
    Pass();
    return *this;
}
TJsonWriter& TJsonWriter::Bool(bool v) {
    Separate();
    out_ += v ? "true" : "false";
    Pass();
    return *this;
}
TJsonWriter& TJsonWriter::Null() {
    Separate();
    out_ += "null";
    Pass();
    return *this;
}

} // namespace morvane
