#include <gtest/gtest.h>

#include "parser/MetaParser.h"
#include "parser/TextTree.h"

using namespace morvane;

namespace {
// Indented dump of a tree: one line per node, two spaces per level.
std::string Dump(const TTextTreeNode& n, int level = 0) {
    std::string out = std::string(level * 2, ' ') + "[" + std::string(n.Text) + "]\n";
    for (const auto& c : n.Children) out += Dump(*c, level + 1);
    return out;
}
std::string Parsed(const std::string& text) {
    TMetaStringTree t;
    t.Parse(text);
    return t.Root() ? Dump(*t.Root()) : "(empty)";
}
} // namespace

TEST(TextTree, OrderIndexesAndDeleteNotifications) {
    TTextTree t;
    EXPECT_THROW(t.NodeByIndex(0), EInvalidOperation);
    int dummy = 0;
    auto* root = t.AddChild(reinterpret_cast<TTextTreeNode*>(&dummy), "root"); // parent ignored for the root
    EXPECT_EQ(root->Parent, nullptr);
    EXPECT_THROW(t.AddChild(nullptr, "x"), EInvalidOperation);
    auto* a = t.AddChild(root, "A");
    t.AddChild(a, "A1");
    t.AddChild(a, "A2");
    t.AddChild(root, "B");
    std::string order;
    for (int i = 0; i < 5; ++i) order += std::string(t.NodeByIndex(i)->Text) + " ";
    EXPECT_EQ(order, "root A A1 A2 B ");
    try {
        t.NodeByIndex(5);
        FAIL();
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "Wrong index");
    }
    std::string deleted;
    t.OnDeleteNode = [&](TTextTreeNode& n) { deleted += std::string(n.Text) + " "; };
    t.Clear();
    EXPECT_EQ(deleted, "root A A1 A2 B ");
    t.OnDeleteNode = nullptr; // `deleted` goes before the tree does
    EXPECT_EQ(t.Root(), nullptr);
    t.Clear();
    EXPECT_NE(t.AddChild(nullptr, "new"), nullptr);
}

TEST(MetaParser, TreeShapes) {
    struct Case {
        const char* text;
        const char* dump;
    };
    const Case cases[] = {
        {"{1,{7,8},{2,{3}},9}", "[ROOT]\n  [1,,,9]\n    [7,8]\n    [2,]\n      [3]\n"},
        {"{a}\r\n", "[ROOT]\n  [a]\n  []\n"},       // the trailing line break opens a node that never closes
        {"{a}\n", "[ROOT]\n  [a]\n"},               // the last character never starts a group
        {"{a,{b", "[ROOT]\n  []\n    []\n"},        // unbalanced: open nodes keep empty text
        {"{\"x\ny\"?z}", "[ROOT]\n  [\"xy\" z]\n"}, // control codes dropped, ? becomes a space
        {"{a},{b}", "[ROOT]\n  [a]\n  [,b]\n"},     // text between groups belongs to the next one
        {"{\"Имя\",{1}}", "[ROOT]\n  [\"Имя\",]\n    [1]\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Parsed(c.text), c.dump) << c.text;
}

// A brace inside a quoted string is text, not structure; a doubled quote keeps
// the string open; the other rules hold inside strings too.
TEST(MetaParser, QuotedStringsHoldBraces) {
    struct Case {
        const char* text;
        const char* dump;
    };
    const Case cases[] = {
        {"{\"Склады }\",{1}}", "[ROOT]\n  [\"Склады }\",]\n    [1]\n"},
        {"{\"{\",{2},\"}\"}", "[ROOT]\n  [\"{\",,\"}\"]\n    [2]\n"},
        {"{\"a\"\"}\"\"{b\",{3}}", "[ROOT]\n  [\"a\"\"}\"\"{b\",]\n    [3]\n"}, // doubled quotes stay inside
        {"{\"\"\"{\"\"\",{4}}", "[ROOT]\n  [\"\"\"{\"\"\",]\n    [4]\n"},       // a string that is "{"
        {"{\"\",{5}}", "[ROOT]\n  [\"\",]\n    [5]\n"},                         // an empty string
        {"{\"x\r\n}?\"}", "[ROOT]\n  [\"x} \"]\n"},         // control codes dropped, ? a space, inside a string too
        {"{\"a}", "[ROOT]\n  []\n"},                        // a string never closed: the group never closes
        {"{a},\"}{\"{b}", "[ROOT]\n  [a]\n  [,\"}{\"b]\n"}, // between top-level groups as well
    };
    for (const auto& c : cases) EXPECT_EQ(Parsed(c.text), c.dump) << c.text;

    // The node text splits into the items as written.
    TMetaStringTree t;
    t.Parse("{\"Склады }\",\"a\"\"{\"\"b\",{1}}");
    EXPECT_EQ(SplitValueList(t.Root()->Child(0).Text), (std::vector<std::string>{"Склады }", "a\"{\"b"}));
    // A closing brace in a string is no stray brace before the first group.
    TMetaStringTree u;
    EXPECT_NO_THROW(u.Parse("\"}\"{a}"));
}

TEST(MetaParser, EmptyTextLeavesTreeAndErrorsAreReported) {
    TMetaStringTree t;
    t.Parse("");
    EXPECT_EQ(t.Root(), nullptr);
    EXPECT_EQ(t.Source, "");
    try {
        TMetaStringTree u;
        u.Parse("}{a}");
        FAIL();
    } catch (const EParserError& e) {
        EXPECT_STREQ(e.what(), "Ошибка разбора метаданных");
    }
    TMetaStringTree v;
    v.Parse("{a}");
    EXPECT_THROW(v.Parse("{b}"), EInvalidOperation);
}

TEST(MetaParser, DeepNestingDoesNotExhaustTheStack) {
    std::string text(200000, '{');
    text += std::string(200000, '}');
    TMetaStringTree t;
    t.Parse(text);
    int depth = 0;
    for (const TTextTreeNode* n = t.Root(); !n->Children.empty(); n = n->Children[0]) ++depth;
    EXPECT_EQ(depth, 200000);
}

TEST(SplitValueList, Items) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"\"Files\",118,119,120", {"Files", "118", "119", "120"}},
        {"1,,3", {"1", "", "3"}},
        {",3", {"", "3"}},
        {"1,", {"1"}},
        {"  7 \r\n", {"7"}},
        {"", {}},
        {"\"9FCD25A0-4822-11D4-9414-008048DA11F9\"", {"9FCD25A0-4822-11D4-9414-008048DA11F9"}},
        {"9FCD25A0-4822-11D4-9414-008048DA11F9,x", {"9FCD25A0-4822-11D4-9414-008048DA11F9", "x"}},
        {"\"\"", {""}},
        {"\"a\"\"b\"\"c\"", {"a\"b\"c"}},
        {"\"a\"\"b\"", {}},             // one doubled quote: the item never ends
        {"Files=/x y", {"Files=/x y"}}, // words take anything up to a comma
        {"12ab+cd", {"12ab+cd"}},       // a plus turns a number into a word
        {"\"Справочник\",1", {"Справочник", "1"}},
        {"rUon3g+xyz", {"rUon3g+xyz"}},
    };
    // The views give the same items, one list reused for every text.
    TValueItems views;
    for (const auto& c : cases) {
        EXPECT_EQ(SplitValueList(c.text), c.items) << c.text;
        views.Split(c.text);
        std::vector<std::string> items;
        for (std::size_t i = 0; i < views.Count(); ++i) items.emplace_back(views[i]);
        EXPECT_EQ(items, c.items) << c.text;
    }
}

TEST(SplitValueList, Errors) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"-1", "Неверный символ в потоке: [-] [-1]"},
        {"1.5", "Неверный символ в потоке: [.] [1.5]"},
        {"1, 2", "Неверный символ в потоке: [ ] [1, 2]"},
        {"\",x\"", "Неверный символ в потоке: [,] [\",x\"]"},
        {"\"a\"\"b\",1", "Неверный символ в потоке: [,] [\"a\"\"b\",1]"},
        {"Я", "Неверный символ в потоке: [Я] [Я]"},
        {"+AbC", "Неверный символ в потоке: [+] [+AbC]"},
    };
    for (const auto& c : cases) {
        try {
            SplitValueList(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EParserError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The views fail alike and keep none of the items before the fault.
        TValueItems views;
        views.Split("a,b");
        try {
            views.Split(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EParserError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(views.Count(), 0u) << c.text;
    }
}
