// The writer's layout rules against the real sample databases: the
// description text it generates for a table equals the real one byte for
// byte, its record length divides every real data length, and real slot 0
// and blob chunk 0 look as the writer writes them.
#include "testdb/DbWriter.h"
#include "tests/testdb/MiniReader.h"
#include "tests/testdb/TestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace morvane::fixtures {
namespace {

namespace fs = std::filesystem;
using test::MiniReader;

// Brace text as a tree of groups and atoms (quoted atoms unquoted).
struct Node {
    std::string atom;
    std::vector<Node> kids;
    bool group = false;
};

Node ParseGroup(const std::string& s, std::size_t& i) {
    Node n;
    n.group = true;
    ++i; // '{'
    while (i < s.size()) {
        const char c = s[i];
        if (c == '}') {
            ++i;
            return n;
        }
        if (c == ',' || c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '{') {
            n.kids.push_back(ParseGroup(s, i));
            continue;
        }
        Node a;
        if (c == '"') {
            for (++i; i < s.size(); ++i) {
                if (s[i] == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                    a.atom += '"';
                    ++i;
                } else if (s[i] == '"') {
                    ++i;
                    break;
                } else
                    a.atom += s[i];
            }
        } else {
            while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != '\n') a.atom += s[i++];
        }
        n.kids.push_back(a);
    }
    throw std::runtime_error("unbalanced braces");
}

const Node* Sub(const Node& table, const std::string& word) {
    for (const auto& k : table.kids)
        if (k.group && !k.kids.empty() && k.kids[0].atom == word) return &k;
    return nullptr;
}

TableLayout TableFromText(const std::string& text) {
    std::size_t i = 0;
    const Node root = ParseGroup(text, i);
    TableLayout t;
    t.name = root.kids.at(0).atom;
    if (const Node* f = Sub(root, "Fields"))
        for (std::size_t k = 1; k < f->kids.size(); ++k) {
            const auto& g = f->kids[k].kids;
            t.fields.push_back({g.at(0).atom, g.at(1).atom, g.at(2).atom != "0", std::stoi(g.at(3).atom),
                                std::stoi(g.at(4).atom), g.at(5).atom == "CS"});
        }
    if (const Node* x = Sub(root, "Indexes"))
        for (std::size_t k = 1; k < x->kids.size(); ++k) {
            const auto& g = x->kids[k].kids;
            IndexDef ix{g.at(0).atom, g.at(1).atom == "1", {}};
            for (std::size_t j = 2; j < g.size(); ++j)
                ix.fields.push_back({g[j].kids.at(0).atom, std::stoi(g[j].kids.at(1).atom)});
            t.indexes.push_back(ix);
        }
    if (const Node* l = Sub(root, "Recordlock")) t.recordLock = l->kids.at(1).atom == "1";
    return t;
}

fs::path RealDir() { return MORVANE_REALDB_DIR; }

std::vector<fs::path> RealFiles() {
    std::vector<fs::path> out;
    if (!fs::is_directory(RealDir())) return out;
    for (const auto& e : fs::directory_iterator(RealDir()))
        if (e.path().extension() == ".1CD") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(RealDatabases, WriterRulesMatchEveryTable) {
    const auto files = RealFiles();
    if (files.empty()) GTEST_SKIP() << "real sample databases not found in " << RealDir();
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const Bytes img = ReadAll(path);
        MiniReader r(img);
        const auto entries = r.RootEntries();
        ASSERT_FALSE(entries.empty());
        std::size_t withData = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string text = r.Description(i);
            const TableLayout t = TableFromText(text);
            SCOPED_TRACE(t.name);
            const auto pages = test::FilesOf(text);
            EXPECT_EQ(DescriptionText(t, pages[0], pages[1], pages[2]), text);
            if (pages[0]) {
                const auto data = r.ObjectBytes(pages[0]);
                if (!data.empty()) {
                    ++withData;
                    EXPECT_EQ(data.size() % RecordLength(t), 0u) << "record length " << RecordLength(t);
                    EXPECT_EQ(data[0], 1) << "slot 0 state byte";
                    EXPECT_LT(test::U32(&data[1]), data.size() / RecordLength(t));
                }
            }
            if (pages[1]) {
                const auto blob = r.ObjectBytes(pages[1]);
                EXPECT_EQ(blob.size() % 256, 0u);
                if (!blob.empty()) {
                    EXPECT_TRUE(std::all_of(blob.begin() + 4, blob.begin() + 256, [](uint8_t b) { return b == 0; }));
                }
            }
            if (pages[2]) {
                const auto idx = r.Object(pages[2]);
                EXPECT_EQ(idx.length % r.PageSize(), 0u);
                // Empty indexes take block 0 plus a header block and a root leaf each.
                EXPECT_GE(idx.length, (1 + 2 * t.indexes.size()) * uint64_t(r.PageSize()));
            }
        }
        EXPECT_GT(withData, 0u);
        // Every page of the file is claimed exactly once, as in the writer's output.
        EXPECT_EQ(test::ClaimPages(r).size(), r.PageCount());
    }
}

} // namespace
} // namespace morvane::fixtures
