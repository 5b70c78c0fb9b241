#include "parser/BraceView.h"

#include <cstdint>
#include <cstring>

#include "parser/MetaParser.h"
#include "parser/StructuralMasks.h"
#include "parser/TextTree.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {

// The positions of the braces and quotes of text[from, end), in order: the
// bytes are tested 64 at a time into a mask, so a run of ordinary text costs
// a few instructions however long it is.
class TStructuralBytes {
public:
    TStructuralBytes(std::string_view text, std::size_t from, std::size_t end)
        : data_(text.data()), end_(end), base_(from) {
        Load();
    }
    // The next position, or the end.
    std::size_t Next() {
        while (mask_ == 0) {
            base_ += 64;
            if (base_ >= end_) return end_;
            Load();
        }
        const std::size_t at = base_ + static_cast<std::size_t>(__builtin_ctzll(mask_));
        mask_ &= mask_ - 1;
        return at;
    }

private:
    void Load() {
        const TStructuralMasks m = StructuralMasks(data_, base_, end_);
        mask_ = m.Opens | m.Closes | m.Quotes;
    }

    const char* data_;
    std::size_t end_;
    std::size_t base_;
    uint64_t mask_ = 0;
};

// True when text[from, to) holds no "{", "?" or control code 0 to 13, tested
// eight bytes at a time: a group of such bytes is its own text.
bool IsVerbatim(std::string_view text, std::size_t from, std::size_t to) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto hasZero = [](uint64_t v) { return (v - ones) & ~v & highs; };
    std::size_t p = from;
    for (; p + 8 <= to; p += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + p, 8);
        const uint64_t below14 = (w - ones * 14) & ~w & highs;
        if (below14 | hasZero(w ^ (ones * '?')) | hasZero(w ^ (ones * '{'))) return false;
    }
    for (; p < to; ++p) {
        const unsigned char c = static_cast<unsigned char>(text[p]);
        if (c <= 13 || c == '?' || c == '{') return false;
    }
    return true;
}

// Appends text[from, to) as a node text of a table description holds it: "?"
// as a space, control codes 0 to 13 dropped, every other byte as it stands.
void AppendStored(std::string& out, std::string_view text, std::size_t from, std::size_t to) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t run = from;
    for (std::size_t i = from; i < to; ++i) {
        const unsigned char c = p[i];
        if (c > 13 && c != '?') continue;
        out.append(text.data() + run, i - run);
        if (c == '?') out.push_back(' ');
        run = i + 1;
    }
    out.append(text.data() + run, to - run);
}

// The braces of text in order, each with whether it stands inside quotes.
// The quotes are not visited one by one: each 64 bytes' quote mask is turned
// into the parity of the quotes before every byte (a prefix XOR, carried
// from the 64 before), so the pass stops only at braces.
class TBraceEvents {
public:
    struct TBrace {
        std::size_t At;
        bool Open;
        bool Quoted;
    };

    explicit TBraceEvents(std::string_view text) : data_(text.data()), end_(text.size()) { Load(); }
    // The next brace; At is the text's end when none is left.
    TBrace Next() {
        while (braces_ == 0) {
            base_ += 64;
            if (base_ >= end_) return {end_, false, false};
            Load();
        }
        const uint64_t bit = braces_ & (~braces_ + 1);
        const std::size_t at = base_ + static_cast<std::size_t>(__builtin_ctzll(braces_));
        braces_ &= braces_ - 1;
        return {at, (opens_ & bit) != 0, (quoted_ & bit) != 0};
    }

private:
    void Load() {
        const TStructuralMasks m = StructuralMasks(data_, base_, end_);
        uint64_t parity = m.Quotes; // bit i: an odd count of quotes at or before i
        parity ^= parity << 1;
        parity ^= parity << 2;
        parity ^= parity << 4;
        parity ^= parity << 8;
        parity ^= parity << 16;
        parity ^= parity << 32;
        if (quotedBefore_) parity = ~parity;
        quotedBefore_ = (parity >> 63) != 0;
        quoted_ = parity; // a brace is no quote: the count before it is the count up to it
        opens_ = m.Opens;
        braces_ = m.Opens | m.Closes;
    }

    const char* data_;
    std::size_t end_;
    std::size_t base_ = 0;
    uint64_t braces_ = 0, opens_ = 0, quoted_ = 0;
    bool quotedBefore_ = false; // inside quotes where these 64 bytes begin
};

// Appends text[from, to) as a node text holds it: "?" and every byte-order
// mark or broken sequence (which ConfigTextFromUtf8 turns into "?") as a
// space, control codes 0 to 13 dropped. Neither end cuts a character: both
// are next to ASCII bytes or the ends of the text.
void AppendPlain(std::string& out, std::string_view text, std::size_t from, std::size_t to) {
    const std::string_view part = text.substr(0, to);
    std::size_t i = from;
    while (i < to) {
        const std::size_t n = Utf8ShortCharLength(part, i);
        if (n == 1) {
            const char c = text[i];
            if (c == '?')
                out.push_back(' ');
            else if (static_cast<unsigned char>(c) > 13)
                out.push_back(c);
            ++i;
            continue;
        }
        if (n == 2) {
            out.append(text.data() + i, 2);
            i += 2;
            continue;
        }
        const TUtf8Char ch = Utf8CharAt(text, i);
        if (ch.Valid && ch.Code != 0xFEFF) {
            out.append(text.data() + i, ch.Length);
            i += ch.Length;
            continue;
        }
        out.push_back(' ');
        i += ch.Valid ? ch.Length : Utf8SubpartLength(text, i);
    }
}

// Whether the tree parser begins another top-level group at p: it does while
// two characters of its text remain. A configuration file's text is its
// bytes after ConfigTextFromUtf8, where a byte-order mark or a broken
// sequence is one "?" however many bytes it takes.
bool GroupBegins(std::string_view text, std::size_t p, TBraceBytes bytes) {
    if (p + 1 >= text.size()) return false;
    if (bytes == TBraceBytes::AsStored || static_cast<unsigned char>(text[p]) < 0x80) return true;
    const TUtf8Char ch = Utf8CharAt(text, p);
    if (ch.Valid && ch.Code != 0xFEFF) return true; // kept as its bytes, two or more
    return p + (ch.Valid ? ch.Length : Utf8SubpartLength(text, p)) < text.size();
}

} // namespace

TBraceView::TBraceView(std::string_view text, TBraceHook hook, TBraceBytes bytes) : text_(text), bytes_(bytes) {
    const std::size_t len = text.size();
    if (len == 0) return;
    // The tree parser's loop over top-level groups: each begins where the
    // last one closed, after its brace; the last character never begins one.
    // Text before the opening brace belongs to the group's text; a closing
    // brace before it is an error. Inside quotes braces are text.
    TBraceEvents at(text);
    std::size_t p = 0;
    bool first = true;
    while (first || GroupBegins(text, p, bytes)) {
        first = false;
        const bool firstTop = tops_.empty();
        const std::size_t begin = p;
        std::size_t opener = len, end = len, childOpen = 0, depth = 1;
        bool inside = false, closed = false;
        for (;;) {
            const TBraceEvents::TBrace brace = at.Next();
            p = brace.At;
            if (p >= len) break;
            if (brace.Open && hook.Call && p + 42 <= len && text[p + 41] == '}' && text[p + 2] == ',' &&
                text[p + 3] == '0' && text[p + 4] == ',' && (text[p + 1] == '0' || text[p + 1] == '1'))
                hook.Call(hook.Context, text, p);
            if (brace.Quoted) continue;
            if (brace.Open) {
                if (!inside) {
                    inside = true;
                    opener = p;
                } else if (++depth == 2) {
                    childOpen = p;
                }
            } else {
                if (!inside) throw EParserError("Ошибка разбора метаданных");
                if (depth == 2 && firstTop) {
                    if (firstChildren_.empty()) firstChildren_.reserve(8);
                    firstChildren_.push_back(TBraceNode(this, TBraceNode::TKind::Nested, childOpen + 1, p, 0, true));
                }
                if (--depth == 0) {
                    closed = true;
                    end = p;
                    break;
                }
            }
        }
        // A group left open at the end still has its children.
        if (firstTop && !closed && depth >= 2)
            firstChildren_.push_back(TBraceNode(this, TBraceNode::TKind::Nested, childOpen + 1, len, 0, false));
        tops_.push_back(TBraceNode(this, TBraceNode::TKind::Top, begin, end, opener, closed));
        if (p >= len) break;
        ++p; // the cursor goes on from the closing brace
    }
}

TBraceNode TBraceView::Root() const { return TBraceNode(this, TBraceNode::TKind::Root, 0, text_.size(), 0, true); }

template <class F>
void TBraceNode::EachChild(F&& f) const {
    if (kind_ == TKind::Root) {
        for (const TBraceNode& top : view_->tops_)
            if (!f(top)) return;
        return;
    }
    if (kind_ == TKind::Top && begin_ == 0) { // the first group: found by the first pass
        for (const TBraceNode& child : view_->firstChildren_)
            if (!f(child)) return;
        return;
    }
    const std::size_t from = kind_ == TKind::Top ? opener_ + 1 : begin_;
    const std::string_view text = view_->text_;
    TStructuralBytes at(text, from, end_);
    std::size_t depth = 0, childOpen = 0;
    bool quoted = false;
    for (std::size_t p = at.Next(); p < end_; p = at.Next()) {
        const char ch = text[p];
        if (ch == '"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (ch == '{') {
                if (depth++ == 0) childOpen = p;
            } else if (--depth == 0) {
                if (!f(TBraceNode(view_, TKind::Nested, childOpen + 1, p, 0, true))) return;
            }
        }
    }
    if (depth > 0) f(TBraceNode(view_, TKind::Nested, childOpen + 1, end_, 0, false));
}

std::vector<TBraceNode> TBraceNode::Children() const {
    std::vector<TBraceNode> out;
    EachChild([&](const TBraceNode& child) {
        if (out.empty()) out.reserve(8); // room for a few in one allocation, not four
        out.push_back(child);
        return true;
    });
    return out;
}

std::size_t TBraceNode::Count() const {
    std::size_t n = 0;
    EachChild([&](const TBraceNode&) {
        ++n;
        return true;
    });
    return n;
}

TBraceNode TBraceNode::Child(std::size_t k) const {
    std::size_t i = 0;
    TBraceNode found;
    bool has = false;
    EachChild([&](const TBraceNode& child) {
        if (i++ < k) return true;
        found = child;
        has = true;
        return false;
    });
    if (!has) throw EInvalidOperation("Wrong index");
    return found;
}

std::string TBraceNode::Text() const {
    std::string out;
    TextUpTo(std::string::npos, out);
    return out;
}

void TBraceNode::TextInto(std::string& out) const {
    out.clear();
    TextUpTo(std::string::npos, out);
}

std::string_view TBraceNode::TextIn(std::string& scratch) const {
    if (kind_ == TKind::Nested && closed_ && view_->bytes_ == TBraceBytes::AsStored &&
        IsVerbatim(view_->text_, begin_, end_))
        return view_->text_.substr(begin_, end_ - begin_);
    TextInto(scratch);
    return scratch;
}

std::string TBraceNode::TextPrefix(std::size_t n) const {
    std::string out;
    TextUpTo(n, out);
    if (out.size() > n) out.resize(n);
    return out;
}

std::string_view TBraceNode::TextPrefixIn(std::size_t n, std::string& scratch) const {
    scratch.clear();
    TextUpTo(n, scratch);
    return std::string_view(scratch).substr(0, n);
}

std::string TBraceNode::LeadingText(std::size_t n) const {
    std::string out;
    TextUpTo(n, out, true);
    if (out.size() > n) out.resize(n);
    return out;
}

// Appends the text, or at least its first limit bytes, to out (empty); only
// what comes before the first child when leading.
void TBraceNode::TextUpTo(std::size_t limit, std::string& out, bool leading) const {
    if (kind_ == TKind::Root) {
        out = std::string_view("ROOT").substr(0, limit);
        return;
    }
    if (!closed_) return; // a group left open keeps an empty text
    const std::string_view text = view_->text_;
    const bool stored = view_->bytes_ == TBraceBytes::AsStored;
    // A top-level group's text runs from where the group begins; its opening
    // brace is no child.
    const std::size_t skip = kind_ == TKind::Top ? opener_ : std::string::npos;
    TStructuralBytes at(text, begin_, end_);
    std::size_t depth = 0, plain = begin_;
    bool quoted = false;
    for (std::size_t p = at.Next();; p = at.Next()) {
        if (depth == 0) {
            if (stored)
                AppendStored(out, text, plain, p);
            else
                AppendPlain(out, text, plain, p);
            if (out.size() >= limit) return;
        }
        if (p >= end_) break;
        const char ch = text[p];
        plain = p + 1;
        if (ch == '"') {
            quoted = !quoted;
            if (depth == 0) out.push_back('"');
        } else if (quoted) {
            if (depth == 0) out.push_back(ch);
        } else if (ch == '{') {
            if (p == skip) continue;
            if (leading) return;
            ++depth;
        } else {
            --depth;
        }
    }
}

} // namespace morvane
