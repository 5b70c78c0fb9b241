// The brace-text parser on any text: the tree, SplitValueList on every
// node's text and the path helpers; the text taken as a table description,
// read in place and through the tree; and the same text taken as a
// configuration file, read in place and compared with its tree.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parser/BraceView.h"
#include "meta/ConfigText.h"
#include "fuzz/DescriptionOracle.h"
#include "fuzz/FuzzTargets.h"
#include "parser/MetaParser.h"
#include "fuzz/Oracle.h"

namespace morvane::fuzz {

namespace {

void SplitEvery(const TMetaStringTree& tree) {
    if (!tree.Root()) return;
    std::vector<const TTextTreeNode*> stack{tree.Root()};
    while (!stack.empty()) {
        const TTextTreeNode* n = stack.back();
        stack.pop_back();
        try {
            for (const std::string& item : SplitValueList(n->Text)) {
                (void)Dequote(item);
                (void)BeginsWithGuid(item, "00000000-0000-0000-0000-000000000000");
            }
            (void)NodeField(*n, 1);
        } catch (const std::exception& e) {
            CheckError(e);
        }
        for (const auto& c : n->Children) stack.push_back(c);
    }
}

void ParseText(std::string_view text) {
    TMetaStringTree tree;
    try {
        tree.Parse(text);
    } catch (const std::exception& e) {
        CheckError(e);
    }
    SplitEvery(tree);
}

// A table description read in place gives what the tree's reading gives,
// errors and their messages included.
void CompareDescription(std::string_view text) {
    const std::string byTree = DescriptionByTree(text), inPlace = DescriptionInPlace(text);
    if (byTree != inPlace) Finding("the table description read in place differs from the tree's reading", byTree);
}

// The configuration's in-place reading of the stored bytes against the tree
// of their decoded text: the same verdict, the same nodes, the same texts.
void CompareInPlace(std::string_view bytes) {
    TMetaStringTree tree;
    std::optional<TBraceView> view;
    bool treeFailed = false, viewFailed = false;
    try {
        tree.Parse(ConfigTextFromUtf8(bytes));
    } catch (const EParserError&) {
        treeFailed = true;
    }
    try {
        view.emplace(bytes);
    } catch (const EParserError&) {
        viewFailed = true;
    }
    if (treeFailed != viewFailed) Finding("the in-place reading and the tree disagree on the verdict");
    if (treeFailed) return;
    if (!tree.Root() != !view->HasRoot()) Finding("the in-place reading and the tree disagree on the root");
    if (!tree.Root()) return;
    std::vector<std::pair<const TTextTreeNode*, TBraceNode>> stack{{tree.Root(), view->Root()}};
    for (std::size_t budget = 4096; !stack.empty() && budget > 0; --budget) {
        const auto [old, node] = stack.back();
        stack.pop_back();
        const std::vector<TBraceNode> children = node.Children();
        if (old->Text != node.Text() || old->Count() != children.size())
            Finding("the in-place reading and the tree disagree on a node", old->Text);
        for (std::size_t k = 0; k < children.size(); ++k) stack.emplace_back(old->Children[k], children[k]);
    }
}

} // namespace

void FuzzBraceText(std::span<const uint8_t> data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    ParseText(text);
    // A table description is parsed with one more brace behind it.
    ParseText(std::string(text) + "}");
    CompareDescription(std::string(text) + "}");
    try {
        (void)SplitValueList(text);
    } catch (const std::exception& e) {
        CheckError(e);
    }
    // Configuration files are UTF-8 turned into the program's text first.
    ParseText(ConfigTextFromUtf8(data));
    CompareInPlace(text);
}

} // namespace morvane::fuzz
