#include "parser/MetaParser.h"

#include <cstdint>
#include <cstring>

#include "lowlevel/AsciiCase.h"
#include "lowlevel/Utf8.h"

namespace morvane {

namespace {
// Characters the tree parser treats apart: braces, the double quote (which
// opens and closes a string), the question mark (read as a space) and the
// control codes 0 to 13, which are dropped.
struct TSpecialTable {
    bool v[256] = {};
    constexpr TSpecialTable() {
        for (int c = 0; c <= 13; ++c) v[c] = true;
        v[int('?')] = v[int('{')] = v[int('}')] = v[int('"')] = true;
    }
    constexpr bool operator[](unsigned char c) const { return v[c]; }
};
constexpr TSpecialTable kSpecial;

// Position of the first special character at or after p (or the end),
// testing eight bytes at a time.
std::size_t SkipOrdinary(std::string_view text, std::size_t p) {
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto hasZero = [](uint64_t v) { return (v - ones) & ~v & highs; };
    const std::size_t len = text.size();
    while (p + 8 <= len) {
        uint64_t w;
        std::memcpy(&w, text.data() + p, 8);
        // A byte below 14 (no byte of a multi-byte character is), or one of ? { } ".
        const uint64_t below14 = (w - ones * 14) & ~w & highs;
        if (below14 | hasZero(w ^ (ones * '?')) | hasZero(w ^ (ones * '{')) | hasZero(w ^ (ones * '}')) |
            hasZero(w ^ (ones * '"')))
            break;
        p += 8;
    }
    while (p < len && !kSpecial[static_cast<unsigned char>(text[p])]) ++p;
    return p;
}
} // namespace

void TMetaStringTree::Parse(std::string_view text) {
    if (text.empty()) return;
    Source = std::string(text);
    ParseSource();
}

void TMetaStringTree::Parse(std::string&& text) {
    if (text.empty()) return;
    Source = std::move(text);
    ParseSource();
}

void TMetaStringTree::ParseSource() {
    const std::string_view text = Source;
    TTextTreeNode* root = AddChild(nullptr, "ROOT");
    if (root != Root()) throw EInvalidOperation("Parent node must exists");

    // One frame per open group; frames keep their accumulators between
    // groups so that the text buffers are reused, not reallocated.
    struct Frame {
        TTextTreeNode* node = nullptr;
        std::string acc;
        bool inside = false;
    };
    std::vector<Frame> frames;
    std::size_t depth = 0;
    auto push = [&](TTextTreeNode* node, bool inside) {
        if (depth == frames.size()) frames.emplace_back();
        Frame& f = frames[depth++];
        f.node = node;
        f.acc.clear();
        f.inside = inside;
    };
    const std::size_t len = text.size();
    // Positions are 0-based here; the top-level loop reads groups while the
    // position is before the last character, so the last character never
    // starts a top-level group.
    std::size_t p = 0;
    // Inside a quoted string braces are text: synonyms, comments and
    // predefined names may hold them. A doubled quote closes and reopens the
    // string at once, so it stays one string; the quotes stay in the text.
    bool quoted = false;
    bool first = true;
    while (first || p + 1 < len) {
        first = false;
        push(AddChild(root, std::string_view()), false);
        while (p < len && depth > 0) {
            // Ordinary characters go to the accumulator in whole runs.
            std::size_t q = SkipOrdinary(text, p);
            if (q > p) {
                frames[depth - 1].acc.append(text.data() + p, q - p);
                p = q;
                if (p >= len) break;
            }
            const unsigned char ch = static_cast<unsigned char>(text[p]);
            Frame& f = frames[depth - 1];
            if (ch == '?') {
                f.acc.push_back(' ');
            } else if (ch == '"') {
                quoted = !quoted;
                f.acc.push_back('"');
            } else if (quoted && (ch == '{' || ch == '}')) {
                f.acc.push_back(char(ch));
            } else if (ch == '{') {
                if (!f.inside)
                    f.inside = true;
                else
                    push(AddChild(f.node, std::string_view()), true);
            } else if (ch == '}') {
                if (!f.inside) throw EParserError("Ошибка разбора метаданных");
                SetText(*f.node, f.acc);
                --depth;
                if (depth == 0) break; // top-level group closed: position stays on its brace
            }
            // Control codes 0 to 13 are dropped.
            ++p;
        }
        depth = 0; // groups left open at the end keep empty text
        ++p;
    }
}

namespace {

enum class SplitState {
    ItemStart,
    NumberItem,
    WordItem,
    QuoteOpened,
    InQuotes,
    QuoteSeen,
    InInnerQuotes,
    InnerQuoteSeen
};

bool IsHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsWordLetter(unsigned char c) { return (c >= 'G' && c <= 'Z') || (c >= 'g' && c <= 'z'); }

// The whole UTF-8 character that starts at i, so the message stays readable text.
std::string CharAt(std::string_view s, std::size_t i) {
    return std::string(s.substr(i, Utf8LeadLength(static_cast<unsigned char>(s[i]))));
}

// The splitter's states, one item at a time. Every character an item takes
// is the one at its position in the text: a sink keeps an item as the
// positions it took (Take) and hands it on when it ends (Emit).
template <class Sink>
void SplitItems(std::string_view text, Sink& sink) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    if (b == e) return;
    const std::string_view t = text.substr(b, e - b);
    sink.Begin(t);

    SplitState st = SplitState::ItemStart;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        bool bad = false;
        switch (st) {
        case SplitState::ItemStart:
            if (c == '"') {
                st = SplitState::QuoteOpened;
            } else if (c == ',') {
                sink.Emit(); // an empty item
            } else if (IsHexDigit(c)) {
                sink.Take(i);
                st = SplitState::NumberItem;
            } else if (IsWordLetter(c) || c == '/' || c == '=') {
                sink.Take(i);
                st = SplitState::WordItem;
            } else
                bad = true;
            break;
        case SplitState::NumberItem:
            if (IsHexDigit(c) || c == '-')
                sink.Take(i);
            else if (IsWordLetter(c) || c == '+' || c == '/' || c == '=') {
                sink.Take(i);
                st = SplitState::WordItem;
            } else if (c == ',') {
                sink.Emit();
                st = SplitState::ItemStart;
            } else
                bad = true;
            break;
        case SplitState::WordItem:
            if (c == ',') {
                sink.Emit();
                st = SplitState::ItemStart;
            } else
                sink.Take(i);
            break;
        case SplitState::QuoteOpened:
            if (c == '"')
                st = SplitState::QuoteSeen;
            else if (c == ',')
                bad = true;
            else {
                sink.Take(i);
                st = SplitState::InQuotes;
            }
            break;
        case SplitState::InQuotes:
            if (c == '"')
                st = SplitState::QuoteSeen;
            else
                sink.Take(i);
            break;
        case SplitState::QuoteSeen:
            if (c == '"') {
                sink.Take(i);
                st = SplitState::InInnerQuotes;
            } else if (c == ',') {
                sink.Emit();
                st = SplitState::ItemStart;
            } else
                bad = true;
            break;
        case SplitState::InInnerQuotes:
            if (c == '"')
                st = SplitState::InnerQuoteSeen;
            else
                sink.Take(i);
            break;
        case SplitState::InnerQuoteSeen:
            if (c == '"') {
                sink.Take(i);
                st = SplitState::InQuotes;
            } else
                bad = true;
            break;
        }
        if (bad) throw EParserError("Неверный символ в потоке: [" + CharAt(t, i) + "] [" + std::string(t) + "]");
    }
    if (st == SplitState::NumberItem || st == SplitState::WordItem || st == SplitState::InQuotes ||
        st == SplitState::QuoteSeen)
        sink.Emit();
}

// Items as strings of their own.
class TStringSink {
public:
    explicit TStringSink(std::vector<std::string>& out) : out_(out) {}
    void Begin(std::string_view t) { t_ = t; }
    void Take(std::size_t i) { item_.push_back(t_[i]); }
    void Emit() {
        out_.push_back(std::move(item_));
        item_.clear();
    }

private:
    std::vector<std::string>& out_;
    std::string_view t_;
    std::string item_;
};

} // namespace

std::vector<std::string> SplitValueList(std::string_view text) {
    std::vector<std::string> out;
    TStringSink sink(out);
    SplitItems(text, sink);
    return out;
}

// Items as runs of the text while they take consecutive characters; the
// first character an item skips (the first quote of a doubled one) moves it
// into the list's own buffer.
class TValueItems::TSink {
public:
    explicit TSink(TValueItems& items) : items_(items) {}
    void Begin(std::string_view t) { items_.text_ = t; }
    void Take(std::size_t i) {
        if (own_) {
            items_.own_.push_back(items_.text_[i]);
        } else if (size_ == 0) {
            at_ = i;
            size_ = 1;
        } else if (at_ + size_ == i) {
            ++size_;
        } else {
            own_ = true;
            const std::size_t from = at_;
            at_ = items_.own_.size();
            items_.own_.append(items_.text_, from, size_);
            items_.own_.push_back(items_.text_[i]);
        }
    }
    void Emit() {
        items_.items_.push_back({at_, own_ ? items_.own_.size() - at_ : size_, own_});
        at_ = size_ = 0;
        own_ = false;
    }

private:
    TValueItems& items_;
    std::size_t at_ = 0, size_ = 0;
    bool own_ = false;
};

void TValueItems::Split(std::string_view text) {
    text_ = {};
    own_.clear();
    items_.clear();
    if (items_.capacity() == 0) items_.reserve(8); // a field's six items in one allocation
    TSink sink(*this);
    try {
        SplitItems(text, sink);
    } catch (...) {
        items_.clear();
        throw;
    }
}

std::string_view TValueItems::operator[](std::size_t i) const {
    const TItem& item = items_[i];
    return (item.Own ? std::string_view(own_) : text_).substr(item.At, item.Size);
}

std::string NodeField(const TTextTreeNode& node, std::size_t i) {
    auto items = SplitValueList(node.Text);
    if (i >= items.size()) throw EInvalidOperation("Wrong index");
    return std::move(items[i]);
}

bool BeginsWithGuid(std::string_view text, std::string_view guid) {
    if (text.size() < 36 || guid.size() < 36) return false;
    return EqualsIgnoreAsciiCase(text.substr(0, 36), guid.substr(0, 36));
}

std::string Dequote(std::string_view text) {
    if (text.empty() || text[0] != '"') return std::string(text);
    std::string out;
    std::size_t i = 1;
    for (; i < text.size(); ++i) {
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                out.push_back('"');
                ++i;
            } else {
                break;
            }
        } else {
            out.push_back(text[i]);
        }
    }
    if (out.empty()) return std::string(text);
    return out;
}

} // namespace morvane
