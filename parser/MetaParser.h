#pragma once
// Parser of the brace notation in which the platform writes table descriptions
// and configuration files: {item,item,{nested},"quoted ""text"""}.
//
// The tree parser knows braces and quotes: each brace group becomes one node
// whose text is the group's own level with nested groups cut out (their commas
// stay, so item positions survive); a brace inside a quoted string is text,
// and the string stays in the node text as written, quotes included. SplitValueList then splits one node text into
// items. Text is UTF-8; bytes are compared as unsigned values, so every byte
// of a multi-byte character falls under "any other character".
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "parser/TextTree.h"

namespace morvane {

// "Ошибка разбора метаданных" and "Неверный символ в потоке: [...] [...]".
class EParserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TMetaStringTree : public TTextTree {
public:
    std::string Source;
    // Builds the tree from text; the tree must be empty.
    void Parse(std::string_view text);
    void Parse(std::string&& text); // takes the text over instead of copying it
    void Parse(const char* text) { Parse(std::string_view(text)); }

private:
    void ParseSource();
};

std::vector<std::string> SplitValueList(std::string_view text);

// The items SplitValueList gives, kept as views of the text: only an item
// that reduces doubled quotes is copied, into the list's own buffer. Valid
// while the text lives and until the next Split, which reuses the storage, so
// a reader of many node texts allocates nothing per text.
class TValueItems {
public:
    // Throws as SplitValueList does, and then holds no items.
    void Split(std::string_view text);
    void Split(const char* text) { Split(std::string_view(text)); }
    void Split(std::string&& text) = delete; // the items would outlive it
    std::size_t Count() const { return items_.size(); }
    std::string_view operator[](std::size_t i) const;

private:
    class TSink;
    struct TItem {
        std::size_t At = 0;
        std::size_t Size = 0;
        bool Own = false;
    };
    std::string_view text_; // the text without the blanks around it
    std::string own_;
    std::vector<TItem> items_;
};

// Path notation used by the metadata readers: field i of a node is item i of
// SplitValueList(node.Text). Throws EInvalidOperation when the field is missing.
std::string NodeField(const TTextTreeNode& node, std::size_t i);

// True when the first 36 characters of text equal guid, ignoring ASCII case.
bool BeginsWithGuid(std::string_view text, std::string_view guid);

// Text of a quoted item with doubled quotes reduced; the whole text when it is
// not quoted or the quoted part is empty (table and field names).
std::string Dequote(std::string_view text);

} // namespace morvane
