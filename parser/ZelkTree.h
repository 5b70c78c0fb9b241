#pragma once
// Ordered tree of text nodes. Children keep the order in which they were added;
// readers of brace texts address items by position, so that order matters.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane {

class TZelkTree;

// Raised for misuse of the tree ("Parent node must exists", "Wrong index").
class EInvalidOperation : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class TZelkTreeNode {
public:
    TZelkTreeNode* Parent = nullptr;
    TZelkTree* Tree = nullptr;
    std::vector<std::unique_ptr<TZelkTreeNode>> Children;
    int32_t Value = 0;
    std::string Text;

    std::size_t Count() const { return Children.size(); }
    // Child k; throws EInvalidOperation when there is none (a path into a
    // configuration file that the file does not have).
    TZelkTreeNode& Child(std::size_t k) const;
};

class TZelkTree {
public:
    TZelkTree() = default;
    TZelkTree(const TZelkTree&) = delete;
    TZelkTree& operator=(const TZelkTree&) = delete;
    virtual ~TZelkTree();

    // Called for every node as it is freed, parent before children.
    std::function<void(TZelkTreeNode&)> OnDeleteNode;

    TZelkTreeNode* Root() const { return root_.get(); }
    TZelkTreeNode* AddChild(TZelkTreeNode* parent, std::string text, int32_t value = 0);
    void Clear();
    TZelkTreeNode* NodeByIndex(int32_t index) const;

private:
    void Notify(TZelkTreeNode& node);
    std::unique_ptr<TZelkTreeNode> root_;
};

} // namespace morvane
