#pragma once
// A brace text read in place. The view finds the same nodes, with the same
// texts, as TMetaStringTree would build from the text after ConfigTextFromUtf8,
// but keeps nothing of a node until a reader asks for it: a configuration
// object's file is megabytes of groups of which the catalogue reads a few.
//
// One pass over the bytes at construction finds where the top-level groups
// begin and end, the groups directly inside the first one, and raises the
// tree parser's error on the same texts. A node is then a pair of positions;
// its children and its text are found by walking its bytes when asked.
//
// The bytes are UTF-8 as stored. In a configuration file a byte-order mark or
// a broken sequence reads as "?" (so as a space in node texts), as
// ConfigTextFromUtf8 turns them; a table description is parsed as it stands,
// so there they are kept as they are. The structure never depends on that:
// braces and quotes are ASCII, and neither a valid multi-byte character nor
// the longest prefix of a broken one holds an ASCII byte.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class TBraceView;

// A node of the view: the root ("ROOT", the top-level groups below it), a
// top-level group, or a nested group. Valid while its view lives.
class TBraceNode {
public:
    enum class TKind : unsigned char { Root, Top, Nested };

    TBraceNode() = default;

    // Children in order; Child throws EInvalidOperation "Wrong index" when
    // there is no child k.
    std::vector<TBraceNode> Children() const;
    std::size_t Count() const;
    TBraceNode Child(std::size_t k) const;
    // The node's own level with nested groups cut out (their commas stay),
    // quoted strings as written, "?" and broken characters as spaces,
    // control codes 0 to 13 dropped; empty for a group the text leaves open.
    std::string Text() const;
    // The first n bytes of Text (all of it when shorter).
    std::string TextPrefix(std::size_t n) const;
    // The same in scratch, whose room is reused (a GUID looked for among
    // thousands of groups).
    std::string_view TextPrefixIn(std::size_t n, std::string& scratch) const;
    // Text into out, in place of what out held (its room is reused).
    void TextInto(std::string& out) const;
    // Text as a view: of the bytes themselves when it is them (a nested
    // group of a view of bytes as stored, with no "{", "?" or control code
    // inside), else of scratch, where it is built.
    std::string_view TextIn(std::string& scratch) const;
    // The first n bytes of the text before the first child opens (a name or
    // a word that heads the group): unlike TextPrefix, never a walk through
    // the children, so cheap for a group of many.
    std::string LeadingText(std::size_t n) const;

private:
    friend class TBraceView;
    TBraceNode(const TBraceView* view, TKind kind, std::size_t begin, std::size_t end, std::size_t opener, bool closed)
        : view_(view), begin_(begin), end_(end), opener_(opener), kind_(kind), closed_(closed) {}
    // Walks the children from the first, calling f(child) until it returns false.
    template <class F>
    void EachChild(F&& f) const;
    void TextUpTo(std::size_t limit, std::string& out, bool leading = false) const;

    const TBraceView* view_ = nullptr;
    std::size_t begin_ = 0;  // first byte of the node's content
    std::size_t end_ = 0;    // its closing brace, or the end of the text
    std::size_t opener_ = 0; // a top-level group: the brace that opened it (no brace: end_)
    TKind kind_ = TKind::Root;
    bool closed_ = false;
};

// Called, with its position, for every "{" of the text, quoted or not, that
// opens the shape of a GUID group: "{0,0," or "{1,0,", 36 characters, "}".
struct TBraceHook {
    void (*Call)(void* context, std::string_view text, std::size_t at) = nullptr;
    void* Context = nullptr;
};

// How node texts take the bytes that are not ASCII: as ConfigTextFromUtf8
// turns them (configuration files), or as they stand (table descriptions).
enum class TBraceBytes : unsigned char { AsConfigText, AsStored };

class TBraceView {
public:
    using TBraceHook = morvane::TBraceHook;

    // Throws EParserError "Ошибка разбора метаданных" where the tree parser
    // does: a closing brace, outside quotes, before the opening one of a
    // top-level group (the last character never starts one).
    explicit TBraceView(std::string_view text, TBraceHook hook = {}, TBraceBytes bytes = TBraceBytes::AsConfigText);
    TBraceView(const TBraceView&) = delete;
    TBraceView& operator=(const TBraceView&) = delete;

    // False for an empty text: the tree parser then makes no root.
    bool HasRoot() const { return !text_.empty(); }
    TBraceNode Root() const;
    std::string_view Bytes() const { return text_; }

private:
    friend class TBraceNode;
    std::string_view text_;
    TBraceBytes bytes_;
    std::vector<TBraceNode> tops_;
    // The children of the first top-level group, found by the first pass.
    std::vector<TBraceNode> firstChildren_;
};

} // namespace morvane
