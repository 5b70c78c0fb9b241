// The in-place reading of configuration files: the nodes and node texts a
// table of brace texts gives, and the same verdicts from the tree the
// program builds for other brace texts (table descriptions), which reads the
// text after ConfigTextFromUtf8.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "meta/AttributeNames.h"
#include "parser/BraceView.h"
#include "meta/ConfigText.h"
#include "meta/MetaFile.h"
#include "parser/MetaParser.h"
#include "parser/StructuralMasks.h"

namespace morvane {
namespace {

// A node below the root, one child index per level, and its text.
struct NodeText {
    std::vector<std::size_t> path;
    std::string text;
    std::size_t children;
};

struct ViewCase {
    const char* what;
    std::string bytes;
    std::vector<NodeText> nodes; // checked in order
    std::size_t tops = 1;        // children of the root
    const char* error = nullptr; // the parse fails with this message
};

void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.what; }

class BraceViewCases : public ::testing::TestWithParam<ViewCase> {};

TEST_P(BraceViewCases, NodesAndTexts) {
    const ViewCase& c = GetParam();
    if (c.error) {
        try {
            TBraceView view(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const EParserError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        TMetaStringTree tree;
        EXPECT_THROW(tree.Parse(ConfigTextFromUtf8(c.bytes)), EParserError);
        return;
    }
    const TBraceView view(c.bytes);
    ASSERT_TRUE(view.HasRoot());
    EXPECT_EQ(view.Root().Text(), "ROOT");
    EXPECT_EQ(view.Root().Count(), c.tops);
    TMetaStringTree tree;
    tree.Parse(ConfigTextFromUtf8(c.bytes));
    ASSERT_NE(tree.Root(), nullptr);
    EXPECT_EQ(tree.Root()->Count(), c.tops);
    for (const NodeText& n : c.nodes) {
        std::string where;
        TBraceNode node = view.Root();
        const TTextTreeNode* old = tree.Root();
        for (std::size_t k : n.path) {
            where += "/" + std::to_string(k);
            node = node.Child(k);
            old = &old->Child(k);
        }
        SCOPED_TRACE(where);
        EXPECT_EQ(node.Text(), n.text);
        EXPECT_EQ(node.Count(), n.children);
        EXPECT_EQ(node.Children().size(), n.children);
        EXPECT_EQ(old->Text, n.text);
        EXPECT_EQ(old->Count(), n.children);
        // Past the last child there is none, as in the tree.
        EXPECT_THROW(node.Child(n.children), EInvalidOperation);
        EXPECT_EQ(node.TextPrefix(3), n.text.substr(0, 3));
        std::string room = "left from before";
        EXPECT_EQ(node.TextPrefixIn(3, room), n.text.substr(0, 3));
        EXPECT_EQ(node.TextIn(room), n.text);
        // The leading text is the part before the first child.
        const std::string leading = node.LeadingText(64);
        EXPECT_TRUE(n.text.starts_with(leading)) << leading;
        if (n.children == 0) {
            EXPECT_EQ(leading, n.text.substr(0, 64));
        }
    }
}

TEST(BraceView, LeadingTextStopsAtTheFirstChild) {
    const TBraceView view("x\"{\"{\"a\"\"{\",b{c}d,{e}}");
    const TBraceNode top = view.Root().Child(0);
    EXPECT_EQ(top.Text(), "x\"{\"\"a\"\"{\",bd,");
    EXPECT_EQ(top.LeadingText(100), "x\"{\"\"a\"\"{\",b");
    EXPECT_EQ(top.LeadingText(3), "x\"{");
    EXPECT_EQ(top.Child(0).LeadingText(100), "c");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BraceViewCases,
    ::testing::Values(
        ViewCase{"nested groups are cut out, their commas stay",
                 "{1,2,{3,{4}},5}",
                 {{{0}, "1,2,,5", 1}, {{0, 0}, "3,", 1}, {{0, 0, 0}, "4", 0}}},
        ViewCase{"braces and commas inside quotes are text", "{\"a{b},}c\",{x}}", {{{0}, "\"a{b},}c\",", 1}}},
        ViewCase{"a doubled quote stays inside its string",
                 "{\"say \"\"{hi}\"\"\",1,{2}}",
                 {{{0}, "\"say \"\"{hi}\"\"\",1,", 1}, {{0, 0}, "2", 0}}},
        ViewCase{"a quoted closing brace in a nested group", "{{\"}\"},2}", {{{0}, ",2", 1}, {{0, 0}, "\"}\"", 0}}},
        ViewCase{"the byte-order mark reads as a space", "\xEF\xBB\xBF{1,{2}}", {{{0}, " 1,", 1}, {{0, 0}, "2", 0}}},
        ViewCase{"a mark inside reads as a space too",
                 "{a\xEF\xBB\xBF"
                 "b}",
                 {{{0}, "a b", 0}}},
        ViewCase{"question marks read as spaces, control codes are dropped", "{a?b\r\n,\tc}", {{{0}, "a b,c", 0}}},
        ViewCase{"Cyrillic and four-byte characters are kept",
                 "{\"Имя\xF0\x9F\x98\x80\"}",
                 {{{0}, "\"Имя\xF0\x9F\x98\x80\"", 0}}},
        ViewCase{"broken sequences read as one space each", "{\"\xD0\",\xFF,\xE2\x82,x}", {{{0}, "\" \", , ,x", 0}}},
        ViewCase{"text before the first brace belongs to the first group", "abc{1}", {{{0}, "abc1", 0}}},
        ViewCase{"a quoted brace before the first one", "\"}\"{1}", {{{0}, "\"}\"1", 0}}},
        ViewCase{"groups left open keep no text, their children stay",
                 "{1,{2,{3}",
                 {{{0}, "", 1}, {{0, 0}, "", 1}, {{0, 0, 0}, "3", 0}}},
        ViewCase{"a string left open swallows the rest", "{1,\"{2}", {{{0}, "", 0}}},
        ViewCase{"several top-level groups", "{a}{b,{c}}", {{{0}, "a", 0}, {{1}, "b,", 1}, {{1, 0}, "c", 0}}, 2},
        ViewCase{"two characters after the group begin another", "{a}\r\n", {{{0}, "a", 0}, {{1}, "", 0}}, 2},
        ViewCase{"the last character begins none", "{a}\n", {{{0}, "a", 0}}},
        ViewCase{"a mark as the last character begins none", "{a}\xEF\xBB\xBF", {{{0}, "a", 0}}},
        ViewCase{"nor does a broken sequence", "{a}\xE2\x82", {{{0}, "a", 0}}},
        ViewCase{"a mark and one more character begin a group", "{a}\xEF\xBB\xBFx", {{{0}, "a", 0}, {{1}, "", 0}}, 2},
        ViewCase{"a two-byte character is two characters", "{a}Я", {{{0}, "a", 0}, {{1}, "", 0}}, 2},
        ViewCase{"a closing brace as the last character is left alone", "{1}}", {{{0}, "1", 0}}},
        ViewCase{"a text without braces is one open group", "abc", {{{0}, "", 0}}},
        ViewCase{"a closing brace before the first one", "}{1}", {}, 1, "Ошибка разбора метаданных"},
        ViewCase{"a closing brace after the group, not last", "{1}}}", {}, 1, "Ошибка разбора метаданных"},
        ViewCase{"a closing brace after the mark", "\xEF\xBB\xBF}", {}, 1, "Ошибка разбора метаданных"}));

// A table description is read with its bytes as stored, as the tree reads
// them without ConfigTextFromUtf8: every node and text the same.
TEST(BraceView, BytesAsStoredAsTheTreeReadsThem) {
    const std::string texts[] = {
        "\xEF\xBB\xBF{\"T\xFF\",{\"F\xE2\x82\",1},\xD0}",
        "{a?b\r\n,\tc,{\"\x01?\"}}",
        "{\"Имя\xF0\x9F\x98\x80\",{1,{2}},{3}}{x}\n",
        "{1,{2,{3}",
        "\xC0\xAF{\"}\",{\xED\xA0\x80}}}",
        // Groups that are their own bytes, and groups that are not.
        "{0,{\"Fields\",{\"_IDRRef\",\"B\",0,16,0,\"CS\"},{\"}\",1},{\"{\",1},{\"a?b\",1},{a\r\nb},{x{y}z}}}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const TBraceView view(text, {}, TBraceBytes::AsStored);
        TMetaStringTree tree;
        tree.Parse(text);
        std::vector<std::pair<const TTextTreeNode*, TBraceNode>> stack{{tree.Root(), view.Root()}};
        std::string buffer = "left over";
        while (!stack.empty()) {
            const auto [old, node] = stack.back();
            stack.pop_back();
            const std::vector<TBraceNode> children = node.Children();
            EXPECT_EQ(node.Text(), old->Text);
            node.TextInto(buffer);
            EXPECT_EQ(buffer, old->Text);
            std::string scratch;
            EXPECT_EQ(node.TextIn(scratch), old->Text);
            ASSERT_EQ(children.size(), old->Count());
            for (std::size_t k = 0; k < children.size(); ++k) stack.emplace_back(old->Children[k], children[k]);
        }
    }
}

TEST(BraceView, AnEmptyTextHasNoRoot) {
    const TBraceView view("");
    EXPECT_FALSE(view.HasRoot());
    TMetaStringTree tree;
    tree.Parse(ConfigTextFromUtf8(std::string_view()));
    EXPECT_EQ(tree.Root(), nullptr);
    // A file read in place says so the way the tree's readers do.
    try {
        (void)ObjectFileFromBytes({}, "abc");
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Пустой файл объекта конфигурации [abc]");
    }
}

// Node fields and their errors read from the view, with the messages the
// tree's readers give.
TEST(BraceView, FieldsAndTheirErrors) {
    const std::string text = "{1,{\"Имя \"\"в\"\" кавычках\",2},+bad,{x}}";
    const TBraceView view(text);
    const TBraceNode top = view.Root().Child(0);
    EXPECT_EQ(NodeField(top.Child(0), 0), "Имя \"в\" кавычках");
    EXPECT_EQ(NodeField(top.Child(0), 1), "2");
    EXPECT_THROW((void)NodeField(top.Child(0), 2), EInvalidOperation);
    try {
        (void)NodeField(top, 0);
        ADD_FAILURE() << "no error";
    } catch (const EParserError& e) {
        EXPECT_STREQ(e.what(), "Неверный символ в потоке: [+] [1,,+bad,]");
    }
    EXPECT_EQ(NodeAt(view.Root(), {0, 1}).Text(), "x");
    EXPECT_THROW((void)NodeAt(view.Root(), {0, 2}), EInvalidOperation);
}

// The names of wanted parts gathered in the pass over the bytes: the same
// pairs as the scan of the decoded text.
TEST(BraceView, WantedNamesGatheredInThePass) {
    const char* a = "4F1A4392-38C4-4665-B97F-68517698D8BF";
    const char* b = "f520b784-5e71-448a-b5bc-9b5b66776a4c";
    const char* other = "1F1A4392-38C4-4665-B97F-68517698D8BF";
    const std::string text = std::string("\xEF\xBB\xBF{1,{3,{1,0,") + a + "},\"Описание\xD0\"\"Товара\"\"\"},{0,{0,0," +
                             other + "},\"Не нужна\"},\"{5,{0,0," + b + "},\"\"Строка\"\"}\",{0,{1,0," + b +
                             "} ,  \"НазваниеОрганизации\"},{0,{1,0," + a + "},\"\"}}";
    TGuidSet wanted;
    wanted.Insert(a);
    wanted.Insert(b);
    const TConfigFile file(std::vector<uint8_t>(text.begin(), text.end()), &wanted);
    ASSERT_TRUE(file.Attributes);
    // In order: a broken byte in a name reads as "?"; a part of another GUID,
    // a group inside a string (its name starts with a doubled quote, so it
    // reads as empty) and an empty name give nothing; spaces around the
    // comma are allowed.
    const TAttributePairs expected = {{a, "Описание?\"Товара\""},
                                      {"F520B784-5E71-448A-B5BC-9B5B66776A4C", "НазваниеОрганизации"}};
    EXPECT_EQ(*file.Attributes, expected);
    EXPECT_EQ(AttributePairs(ConfigTextFromUtf8(text), wanted), expected);
    // Nothing wanted, nothing gathered; without a set, no list at all.
    const TGuidSet none;
    EXPECT_TRUE(TConfigFile(std::vector<uint8_t>(text.begin(), text.end()), &none).Attributes->empty());
    EXPECT_FALSE(TConfigFile(std::vector<uint8_t>(text.begin(), text.end())).Attributes);
}

// Every way of finding the braces and quotes gives the masks of the byte by
// byte way, at every start and every length up to and past 64, over text
// thick with them and with bytes that differ from them only in the high bit.
TEST(StructuralMasks, EveryWayGivesTheSameMasks) {
    std::string text;
    uint32_t x = 12345;
    const char pick[] = {'{', '}', '"', 'a', ',', char(0xFB), char(0xFD), char(0xA2), '\0', '\n'};
    for (int i = 0; i < 400; ++i) {
        x = x * 1103515245u + 12345u;
        text.push_back(pick[(x >> 16) % sizeof pick]);
    }
    for (TMaskWay way : {TMaskWay::Sse2, TMaskWay::Avx2}) {
        if (!MaskWayAvailable(way)) continue;
        for (std::size_t base = 0; base < 140; ++base)
            for (std::size_t end : {base, base + 1, base + 31, base + 63, base + 64, base + 65, text.size()}) {
                const auto bits = [](const TStructuralMasks& m) { return std::tuple(m.Opens, m.Closes, m.Quotes); };
                const auto want = bits(StructuralMasksBy(TMaskWay::Bytes, text.data(), base, end));
                ASSERT_EQ(bits(StructuralMasksBy(way, text.data(), base, end)), want)
                    << "way " << int(way) << ", bytes " << base << " to " << end;
                ASSERT_EQ(bits(StructuralMasks(text.data(), base, end)), want) << base << " to " << end;
            }
    }
    EXPECT_TRUE(MaskWayAvailable(TMaskWay::Bytes));
}

// Either spelling of a GUID is found, and texts that only look alike to the
// quick test are turned away by the exact one.
TEST(GuidSet, LetterCaseAndLookAlikes) {
    TGuidSet set;
    set.Insert("4f1a4392-38c4-4665-b97f-68517698d8bf");
    EXPECT_TRUE(set.Contains("4F1A4392-38C4-4665-B97F-68517698D8BF"));
    EXPECT_TRUE(set.Contains("4f1a4392-38C4-4665-b97f-68517698D8BF"));
    // A carriage return differs from a hyphen only in the letter-case bit.
    EXPECT_FALSE(set.Contains("4f1a4392\r38c4-4665-b97f-68517698d8bf"));
    EXPECT_FALSE(set.Contains("4f1a4392-38c4-4665-b97f-68517698d8b"));
    EXPECT_FALSE(set.Contains("5f1a4392-38c4-4665-b97f-68517698d8bf"));
}

// The set grows from empty through many doublings and keeps every member:
// the same answers as a plain set for members, near misses (one digit off,
// which land in the same neighbourhood of the table), the all-zero GUID and
// texts inserted twice.
TEST(GuidSet, AgreesWithAPlainSetWhileItGrows) {
    const auto guid = [](uint64_t hi, uint64_t lo) {
        char text[40];
        std::snprintf(text, sizeof text, "%08llx-%04llx-%04llx-%04llx-%012llx", (unsigned long long)(hi >> 32),
                      (unsigned long long)(hi >> 16 & 0xFFFF), (unsigned long long)(hi & 0xFFFF),
                      (unsigned long long)(lo >> 48), (unsigned long long)(lo & 0xFFFFFFFFFFFFull));
        return std::string(text);
    };
    TGuidSet set;
    std::set<std::string> plain;
    EXPECT_FALSE(set.Contains(guid(0, 0)));
    uint64_t x = 0x243F6A8885A308D3ull;
    for (int i = 0; i < 5000; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        const uint64_t hi = i % 3 == 0 ? uint64_t(i) : x, lo = i % 3 == 0 ? 0 : x * 31 + uint64_t(i);
        const std::string g = guid(hi, lo);
        set.Insert(g);
        if (i % 7 == 0) set.Insert(g); // twice
        plain.insert(g);
        if (i % 500 == 0 || i == 4999) {
            EXPECT_EQ(set.Size(), plain.size());
            for (const std::string& m : plain) ASSERT_TRUE(set.Contains(m)) << m;
        }
    }
    std::size_t wrongly = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string g = guid(uint64_t(i) + 5000, uint64_t(i % 3));
        wrongly += set.Contains(g) != (plain.count(g) != 0);
    }
    EXPECT_EQ(wrongly, 0u);
    set.Insert(guid(0, 0));
    EXPECT_TRUE(set.Contains("00000000-0000-0000-0000-000000000000"));
    EXPECT_EQ(set.Size(), plain.size() + (plain.count(guid(0, 0)) ? 0 : 1));
    EXPECT_FALSE(set.Contains("00000000-0000-0000-0000-00000000000"));
    EXPECT_FALSE(set.Contains("not a GUID at all, but 36 bytes long"));
}

} // namespace
} // namespace morvane
