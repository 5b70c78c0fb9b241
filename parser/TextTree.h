#pragma once
// Ordered tree of text nodes. Children keep the order in which they were added;
// readers of brace texts address items by position, so that order matters.
//
// The tree owns its nodes and their texts in one arena: a configuration of
// thousands of objects parses into tens of millions of small nodes, and
// building and freeing them one allocation at a time would cost more than
// reading the file. Nodes stay where they are until the tree is cleared.
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class TTextTree;

// Raised for misuse of the tree ("Parent node must exists", "Wrong index").
class EInvalidOperation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class TTextTreeNode {
public:
    explicit TTextTreeNode(std::pmr::memory_resource* arena) : Children(arena) {}

    TTextTreeNode* Parent = nullptr;
    TTextTree* Tree = nullptr;
    std::pmr::vector<TTextTreeNode*> Children; // owned by the tree
    int32_t Value = 0;
    std::string_view Text; // held by the tree

    std::size_t Count() const { return Children.size(); }
    // Child k; throws EInvalidOperation when there is none (a path into a
    // configuration file that the file does not have).
    TTextTreeNode& Child(std::size_t k) const;
};

class TTextTree {
public:
    TTextTree();
    TTextTree(const TTextTree&) = delete;
    TTextTree& operator=(const TTextTree&) = delete;
    virtual ~TTextTree();

    // Called for every node as it is freed, parent before children.
    std::function<void(TTextTreeNode&)> OnDeleteNode;

    TTextTreeNode* Root() const { return root_; }
    TTextTreeNode* AddChild(TTextTreeNode* parent, std::string_view text, int32_t value = 0);
    void Clear();
    TTextTreeNode* NodeByIndex(int32_t index) const;

protected:
    // Gives a node of this tree a new text, copied into the tree.
    void SetText(TTextTreeNode& node, std::string_view text);

private:
    std::unique_ptr<std::pmr::monotonic_buffer_resource> arena_;
    TTextTreeNode* root_ = nullptr;
};

} // namespace morvane
