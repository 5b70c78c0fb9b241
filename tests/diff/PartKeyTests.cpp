// The parts of the file in saved reports: matched by their ASCII ids, the
// labels only shown; reports of format 1 (labels alone) read with the ids
// their labels had, so that they compare with today's.
#include <gtest/gtest.h>

#include <set>

#include "compare/Diff.h"
#include "compare/DiffTable.h"
#include "analysis/space/FileBreakdown.h"
#include "compare/Snapshot.h"

using namespace morvane;
using namespace morvane::diff;

namespace {

// An empty Id makes Report leave the "id" key out altogether, so no case can write an id that is
// present but blank.
struct TPart {
    std::string Id; // empty: written without one
    std::string Name;
    uint64_t Bytes;
};

// Joins the JSON text by hand and escapes nothing, so a quote or backslash in an id or name would
// break the report. The format number does not decide whether ids are written: a caller who wants
// a report of labels alone must leave the Ids empty.
std::string Report(int format, const std::vector<TPart>& parts) {
    std::string list;
    for (const TPart& p : parts) {
        if (!list.empty()) list += ", ";
        list += "{" + (p.Id.empty() ? "" : "\"id\": \"" + p.Id + "\", ") + "\"name\": \"" + p.Name +
                "\", \"bytes\": " + std::to_string(p.Bytes) + "}";
    }
    return "{\"format\": " + std::to_string(format) +
           ", \"file\": \"a.1CD\", \"file_size\": 8192, \"page_count\": 1, \"tables\": [], \"space\": "
           "{\"file_bytes\": 8192, \"free_pages\": 0, \"parts\": [" +
           list + "]}}";
}

// The part lines of a comparison: key -> (title, old, new).
struct TLine {
    std::string Title;
    // No value means that side's report lacked the part, which is different from a part of 0
    // bytes.
    std::optional<uint64_t> Old, New;
};
// Keys and values come from the diff, titles from the table made of it. The two are paired by
// index, so MakeDiffTable must keep the file lines in the diff's order. Lines such as file_size
// are dropped by the prefix test, and a repeated key would overwrite the earlier line.
std::map<std::string, TLine> PartLines(const std::string& older, const std::string& newer) {
    const TDiff d = Compare(ParseSnapshot(older, "old.json"), ParseSnapshot(newer, "new.json"));
    const TDiffTable t = MakeDiffTable(d);
    std::map<std::string, TLine> out;
    for (std::size_t i = 0; i < d.FileLines.size(); ++i)
        if (d.FileLines[i].Key.starts_with("parts."))
            out[d.FileLines[i].Key] = {t.FileLines[i].Title, d.FileLines[i].Value.Old, d.FileLines[i].Value.New};
    return out;
}

TEST(PartKeys, EveryPartHasItsOwnAsciiIdAndItsLabelLeadsBackToIt) {
    const TFileBreakdown b = MakeBreakdown(TSpaceReport{}, {});
    // An empty space report still yields the full list of parts, so a part with nothing in it is
    // not dropped. Adding or removing a part means changing this number.
    ASSERT_EQ(b.Parts.size(), 11u);
    std::set<std::string> ids;
    for (const TBreakdownPart& p : b.Parts) {
        SCOPED_TRACE(p.Name);
        EXPECT_FALSE(p.Id.empty());
        for (char c : p.Id) EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_') << p.Id;
        EXPECT_TRUE(ids.insert(p.Id).second) << p.Id;
        // The way back from label to id is what lets an entry saved with a label alone meet one
        // saved with an id.
        EXPECT_EQ(BreakdownPartId(p.Name), p.Id);
    }
    // One extra character is enough to miss: the label has to match exactly, and an unknown one
    // gives an empty id.
    EXPECT_EQ(BreakdownPartId("Свободные страницы!"), "");
}

TEST(PartKeys, MatchedByIdAcrossFormatsAndLabels) {
    const std::string freeLabel = "Свободные страницы";
    const std::string rootLabel = "Корневой объект";
    const struct TCase {
        const char* What;
        std::string Old, New;
        std::map<std::string, TLine> Expected;
    } cases[] = {
        {"a report of format 1 against one of format 2",
         Report(1, {{"", freeLabel, 100}, {"", rootLabel, 8}}),
         Report(2, {{"free_pages", freeLabel, 300}, {"root", rootLabel, 8}}),
         {{"parts.free_pages", {"Часть файла: " + freeLabel, 100, 300}},
          {"parts.root", {"Часть файла: " + rootLabel, 8, 8}}}},
        {"a part worded anew: the newer label is shown",
         Report(2, {{"free_pages", freeLabel, 100}}),
         Report(2, {{"free_pages", "Пустые страницы", 200}}),
         {{"parts.free_pages", {"Часть файла: Пустые страницы", 100, 200}}}},
        {"a label of format 1 no part has: its own key on both sides",
         Report(1, {{"", "Старая часть", 5}}),
         Report(1, {{"", "Старая часть", 7}}),
         {{"parts.Старая часть", {"Часть файла: Старая часть", 5, 7}}}},
        {"an id this version does not know: kept, with its label",
         Report(2, {{"free_pages", freeLabel, 1}}),
         Report(2, {{"free_pages", freeLabel, 1}, {"spare_room", "Запас", 9}}),
         {{"parts.free_pages", {"Часть файла: " + freeLabel, 1, 1}},
          {"parts.spare_room", {"Часть файла: Запас", std::nullopt, 9}}}},
        {"an unknown id matches itself, not the label of another",
         Report(2, {{"spare_room", freeLabel, 4}}),
         Report(1, {{"", freeLabel, 4}}),
         {{"parts.spare_room", {"Часть файла: " + freeLabel, 4, std::nullopt}},
          {"parts.free_pages", {"Часть файла: " + freeLabel, std::nullopt, 4}}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const auto lines = PartLines(c.Old, c.New);
        // Comparing the counts catches lines nobody expected, which the loop over Expected would
        // not notice. A failed ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_EQ(lines.size(), c.Expected.size());
        for (const auto& [key, want] : c.Expected) {
            SCOPED_TRACE(key);
            // Has to come before lines.at(key), which throws on a missing key.
            ASSERT_TRUE(lines.count(key));
            const TLine& got = lines.at(key);
            EXPECT_EQ(got.Title, want.Title);
            EXPECT_EQ(got.Old, want.Old);
            EXPECT_EQ(got.New, want.New);
        }
    }
}

TEST(PartKeys, FormatsReadAndRefused) {
    EXPECT_EQ(ParseSnapshot(Report(1, {}), "a.json").Format, 1);
    EXPECT_EQ(ParseSnapshot(Report(2, {}), "a.json").Format, 2);
    // The nearest numbers on either side of the accepted range 1–2.
    for (int format : {0, 3}) {
        SCOPED_TRACE(format);
        try {
            (void)ParseSnapshot(Report(format, {}), "a.json");
            // Without it a report that parses quietly would pass, since the checks sit in the
            // catch block.
            ADD_FAILURE() << "accepted";
        } catch (const ESnapshotError& e) {
            EXPECT_EQ(std::string(e.what()), "Снимок \"a.json\": формат " + std::to_string(format) +
                                                 ", а эта версия программы читает форматы 1–2");
        }
    }
}

} // namespace
