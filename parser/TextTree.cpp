#include "parser/TextTree.h"

#include <cstring>

namespace morvane {

TTextTreeNode& TTextTreeNode::Child(std::size_t k) const {
    if (k >= Children.size()) throw EInvalidOperation("Wrong index");
    return *Children[k];
}

TTextTree::TTextTree() : arena_(std::make_unique<std::pmr::monotonic_buffer_resource>(16 * 1024)) {}

TTextTree::~TTextTree() { Clear(); }

// A replaced text is not reclaimed: its bytes stay in the arena until Clear.
void TTextTree::SetText(TTextTreeNode& node, std::string_view text) {
    if (text.empty()) {
        node.Text = {};
        return;
    }
    char* at = static_cast<char*>(arena_->allocate(text.size(), 1));
    std::memcpy(at, text.data(), text.size());
    node.Text = std::string_view(at, text.size());
}

TTextTreeNode* TTextTree::AddChild(TTextTreeNode* parent, std::string_view text, int32_t value) {
    // Checked before allocating, so a refused call leaves tree and arena as they were.
    if (root_ && !parent) throw EInvalidOperation("Parent node must exists");
    void* at = arena_->allocate(sizeof(TTextTreeNode), alignof(TTextTreeNode));
    auto* node = new (at) TTextTreeNode(arena_.get());
    node->Value = value;
    node->Tree = this;
    SetText(*node, text);
    if (!root_) {
        root_ = node; // the parent argument is ignored for the root
        return node;
    }
    node->Parent = parent;
    parent->Children.push_back(node);
    return node;
}

void TTextTree::Clear() {
    if (!root_) return;
    if (OnDeleteNode) {
        // Pre-order, without recursion: deep trees must not exhaust the stack.
        std::vector<TTextTreeNode*> stack{root_};
        while (!stack.empty()) {
            TTextTreeNode* n = stack.back();
            stack.pop_back();
            OnDeleteNode(*n);
            // Pushed last to first, so the first child is popped next.
            for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(*it);
        }
    }
    // Every node, child list and text lives in the arena: freeing it frees them all.
    root_ = nullptr;
    arena_->release();
}

// Numbers nodes in pre-order from 0: if the root has children A and B, and A has child C, index 2
// is C and 3 is B.
TTextTreeNode* TTextTree::NodeByIndex(int32_t index) const {
    if (!root_ || index < 0) throw EInvalidOperation("Wrong index");
    int32_t number = 0;
    std::vector<TTextTreeNode*> stack{root_};
    while (!stack.empty()) {
        TTextTreeNode* n = stack.back();
        stack.pop_back();
        if (number == index) return n;
        ++number;
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(*it);
    }
    throw EInvalidOperation("Wrong index");
}

} // namespace morvane
