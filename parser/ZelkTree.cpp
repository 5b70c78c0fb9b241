/*
 * Keeps a tree in which each parent owns its children through unique pointers and the tree owns
 * the root. AddChild hands back a plain pointer, valid until the node is destroyed by Clear or the
 * destructor. Clear first lets Notify report the nodes, then takes the ownership links apart.
 */
#include "ZelkTree.h"

namespace morvane {

TZelkTreeNode& TZelkTreeNode::Child(std::size_t k) const {
    if (k >= Children.size()) throw EInvalidOperation("Wrong index");
    return *Children[k];
}

TZelkTree::~TZelkTree() { Clear(); }

TZelkTreeNode* TZelkTree::AddChild(TZelkTreeNode* parent, std::string text, int32_t value) {
    auto node = std::make_unique<TZelkTreeNode>();
    node->Text = std::move(text);
    node->Value = value;
    node->Tree = this;
    // Taken before the move, which leaves node null.
    TZelkTreeNode* raw = node.get();
    if (!root_) {
        root_ = std::move(node);
        return raw;
    }
    // The local pointer still owns the new node, so this throw frees it.
    if (!parent) throw EInvalidOperation("Parent node must exists");
    node->Parent = parent;
    parent->Children.push_back(std::move(node));
    return raw;
}

void TZelkTree::Notify(TZelkTreeNode& node) {
    // Iterative pre-order walk: deep trees must not exhaust the stack.
    std::vector<TZelkTreeNode*> stack{&node};
    while (!stack.empty()) {
        TZelkTreeNode* n = stack.back();
        stack.pop_back();
        OnDeleteNode(*n);
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(it->get());
    }
}

void TZelkTree::Clear() {
    if (!root_) return;
    // Runs before anything is detached, so the callback still finds Parent and Children intact.
    if (OnDeleteNode) Notify(*root_);
    // Free bottom-up without recursion.
    std::vector<std::unique_ptr<TZelkTreeNode>> pending;
    pending.push_back(std::move(root_));
    while (!pending.empty()) {
        std::unique_ptr<TZelkTreeNode> n = std::move(pending.back());
        pending.pop_back();
        // Leaves null pointers in n, so its destructor at the end of the pass frees one node
        // instead of recursing down the tree.
        for (auto& c : n->Children) pending.push_back(std::move(c));
    }
}

TZelkTreeNode* TZelkTree::NodeByIndex(int32_t index) const {
    if (!root_ || index < 0) throw EInvalidOperation("Wrong index");
    int32_t number = 0;
    std::vector<TZelkTreeNode*> stack{root_.get()};
    while (!stack.empty()) {
        TZelkTreeNode* n = stack.back();
        stack.pop_back();
        if (number == index) return n;
        ++number;
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(it->get());
    }
    // Reached when index is past the last node: three nodes accept 0 to 2.
    throw EInvalidOperation("Wrong index");
}

} // namespace morvane
