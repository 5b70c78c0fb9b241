#include "AttributeNames.h"

#include <vector>

#include "HashedStringList.h"
#include "MetaParser.h"

namespace morvane {

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "1,0,GUID" or "0,0,GUID", nothing else: the text of a name's GUID group.
bool IsNameGuidGroup(std::string_view t) {
    return t.size() == 40 && (t[0] == '0' || t[0] == '1') && t.substr(1, 3) == ",0," && IsGuidText(t.substr(4));
}

} // namespace

bool IsGuidText(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? s[i] != '-' : !IsHex(s[i])) return false;
    }
    return true;
}

void CollectAttributeNames(const TMetaStringTree& file, THashedStringList& out) {
    const TZelkTreeNode* root = file.Root();
    if (!root) return;
    std::vector<const TZelkTreeNode*> stack{root};
    while (!stack.empty()) {
        const TZelkTreeNode* n = stack.back();
        stack.pop_back();
        if (!n->Children.empty() && IsNameGuidGroup(n->Children[0]->Text)) {
            std::vector<std::string> items;
            try {
                items = SplitValueList(n->Text);
            } catch (const EParserError&) {
                // Not a name node after all; the rest of the file still counts.
            }
            // Item 1 stood for the GUID group, item 2 is the name.
            if (items.size() >= 3 && items[1].empty() && !items[2].empty()) {
                std::string guid(n->Children[0]->Text.substr(4));
                for (char& c : guid)
                    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
                out.Add(guid, items[2]);
            }
        }
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(*it);
    }
}

} // namespace morvane
