// The brace-text parser on any text: the tree, SplitValueList on every
// node's text, the path helpers and the field list a table description
// makes; and the same text taken as a configuration file.
#include <string>
#include <vector>

#include "ConfigText.h"
#include "FieldDef.h"
#include "FuzzTargets.h"
#include "MetaParser.h"
#include "Oracle.h"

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
    // The field list of a table description, as the tables read it.
    try {
        const TV8FieldDefList fields(tree);
        for (const auto& f : fields.Items) (void)f.ComputeSize();
    } catch (const std::exception& e) {
        CheckError(e);
    }
}

} // namespace

void FuzzBraceText(std::span<const uint8_t> data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    ParseText(text);
    // A table description is parsed with one more brace behind it.
    ParseText(std::string(text) + "}");
    try {
        (void)SplitValueList(text);
    } catch (const std::exception& e) {
        CheckError(e);
    }
    // Configuration files are UTF-8 turned into the program's text first.
    ParseText(ConfigTextFromUtf8(data));
}

} // namespace morvane::fuzz
