// Reading saved reports back: the keys a comparison needs, the format
// number, and the messages for texts that are not a readable snapshot.
#include <gtest/gtest.h>

#include "render/JsonReport.h"
#include "compare/Snapshot.h"

using namespace morvane;
using namespace morvane::diff;

namespace {

// The gaps are deliberate test data: the second table has no total and the third no disk_bytes.
// The group's row lists its own table among its children, and the parts are an object here, not a
// list. Line breaks matter too, since some refusal cases expect a line number in this text.
const char* kSmall = R"({
 "format": 1, "file": "a.1CD", "file_size": 81920, "file_mtime": "2026-01-02T03:04:05Z",
 "analysed_at": "2026-01-02T04:00:00Z", "version": "8.3.8.0", "page_size": 8192, "page_count": 10,
 "analyse_deleted": true,
 "tables": [
  {"name": "_Document12", "object": "Документы.Заказ", "data_size": 100, "index_size": 20, "blob_size": 3,
   "total": 123, "record_count": 4, "deleted_count": 1, "deleted_size": 25, "free_bytes": 25, "disk_bytes": 16384},
  {"name": "_Document12_VT30", "object": "Документы.Заказ.Товары", "data_size": 50, "index_size": 0, "blob_size": 0,
   "record_count": 2, "deleted_count": 0, "deleted_size": 0, "free_bytes": 0, "disk_bytes": 8192},
  {"name": "PARAMS", "object": "", "data_size": 7, "index_size": 0, "blob_size": 0, "total": 7,
   "record_count": 1, "deleted_count": 0, "deleted_size": 0, "free_bytes": 0}
 ],
 "rows": [
  {"table": "_Document12", "object": "Документы.Заказ", "children": [
    {"table": "_Document12_VT30", "object": "Документы.Заказ.Товары", "children": []},
    {"table": "_Document12", "object": "Документы.Заказ", "children": []}]},
  {"table": "PARAMS", "object": "", "children": []}
 ],
 "space": {"file_bytes": 81920, "free_pages": 2, "free_page_bytes": 16384, "free_inside_tables": 25,
           "problems": [], "parts": {"tables": 40960, "free": 16384}}
})";

TEST(Snapshot, ReadsFileFactsTablesGroupsAndFileFigures) {
    const TSnapshot s = ParseSnapshot(kSmall, "a.json");
    EXPECT_EQ(s.Format, 1);
    EXPECT_EQ(s.File, "a.1CD");
    EXPECT_EQ(s.FileSize, 81920u);
    EXPECT_EQ(s.FileTime, "2026-01-02T03:04:05Z");
    EXPECT_EQ(s.AnalysedAt, "2026-01-02T04:00:00Z");
    EXPECT_EQ(s.Version, "8.3.8.0");
    EXPECT_EQ(s.PageSize, 8192u);
    ASSERT_EQ(s.Tables.size(), 3u);
    EXPECT_EQ(s.Tables[0].Values[figTotal], 123u);
    // A missing total is data + indexes + blobs.
    EXPECT_EQ(s.Tables[1].Values[figTotal], 50u);
    // The value is still read for a table that has it, even though the figure as a whole is left
    // out of the comparison.
    EXPECT_EQ(s.Tables[0].Values[figDisk], 16384u);
    // disk_bytes is missing from one table: the figure is not compared.
    EXPECT_FALSE(s.Figures & Bit(figDisk));
    EXPECT_TRUE(s.Figures & Bit(figFree));
    // Only a row with children makes a group. PARAMS stands alone with an empty list, so its table
    // gets -1.
    ASSERT_EQ(s.Groups.size(), 1u);
    EXPECT_EQ(s.Groups[0].Name, "_Document12");
    EXPECT_EQ(s.Tables[0].Group, 0);
    EXPECT_EQ(s.Tables[1].Group, 0);
    EXPECT_EQ(s.Tables[2].Group, -1);
    std::vector<std::string> keys;
    for (const auto& [k, v] : s.FileFigures) keys.push_back(k);
    // The order is part of the check: the top-level figures come first, then those of "space",
    // then its parts under the "parts." prefix. file_bytes and the problems list do not become
    // figures.
    EXPECT_EQ(keys, (std::vector<std::string>{"file_size", "page_count", "free_pages", "free_page_bytes",
                                              "free_inside_tables", "parts.tables", "parts.free"}));
}

struct TBad {
    const char* Name;
    std::string Text;
    // Each fragment must occur somewhere in the message, so the wording around them is free to
    // change.
    std::vector<std::string> MessageParts;
};

// Changes the first occurrence only. If the text is not there, find returns npos and replace
// throws std::out_of_range, so a case cannot go on with an unaltered sample after kSmall is
// edited.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
}

TEST(Snapshot, RefusesWhatIsNotAReadableSnapshotWithAMessageThatSaysWhere) {
    const std::string small = kSmall;
    const std::vector<TBad> cases = {
        {"newer format",
         Replace(small, "\"format\": 1", "\"format\": 3"),
         {"old.json", "формат 3", "читает форматы 1–2"}},
        {"no format", Replace(small, "\"format\": 1,", ""), {"нет номера формата", "форматы 1–2"}},
        // Cut in the middle of the second table: line 8.
        {"truncated",
         small.substr(0, small.find("\"_Document12_VT30\"") + 5),
         {"неверный JSON", "строке 8", "столбце 17"}},
        {"hand-edited comma", Replace(small, "\"page_count\": 10,", "\"page_count\": 10,,"), {"строке 3"}},
        {"empty", "", {"неверный JSON", "строке 1"}},
        {"not a report", "[1, 2, 3]", {"нет ключа \"tables\""}},
        {"negative figure",
         Replace(small, "\"data_size\": 100", "\"data_size\": -100"),
         {"tables[0].data_size", "неотрицательное"}},
        {"text figure", Replace(small, "\"data_size\": 50", "\"data_size\": \"50\""), {"tables[1].data_size"}},
        {"missing figure", Replace(small, "\"record_count\": 1,", ""), {"tables[2]", "record_count"}},
        {"name not text", Replace(small, "\"name\": \"PARAMS\"", "\"name\": 5"), {"tables[2].name"}},
    };
    for (const TBad& c : cases) {
        SCOPED_TRACE(c.Name);
        // Just ESnapshotError is caught. An exception of another type, such as one from the JSON
        // library, would fail the test instead of passing as a refusal.
        try {
            (void)ParseSnapshot(c.Text, "old.json");
            ADD_FAILURE() << "accepted";
        } catch (const ESnapshotError& e) {
            const std::string m = e.what();
            // The name given to ParseSnapshot must be in each message, so that with two reports
            // the reader knows which one is bad.
            EXPECT_NE(m.find("old.json"), std::string::npos) << m;
            for (const std::string& part : c.MessageParts) EXPECT_NE(m.find(part), std::string::npos) << m;
        }
    }
}

TEST(Snapshot, LineAndColumnCountCharactersNotBytes) {
    EXPECT_EQ(LineColumn("ab\ncd", 4), (std::pair<std::size_t, std::size_t>{2, 2}));
    // Two letters of two bytes each fill offsets 0 to 3, so the "!" at offset 4 is in column 3,
    // not 5.
    EXPECT_EQ(LineColumn("\xD0\xAF\xD0\xAF!", 4), (std::pair<std::size_t, std::size_t>{1, 3}));
    // An offset past the end is taken as the end of the text, one column after the last character.
    EXPECT_EQ(LineColumn("x", 99), (std::pair<std::size_t, std::size_t>{1, 2}));
}

TEST(Snapshot, UtcTimesAreIso8601) {
    EXPECT_EQ(FormatUtc(std::chrono::system_clock::from_time_t(0)), "1970-01-01T00:00:00Z");
    // 1798000000 is 20810 whole days and 16000 seconds, and 16000 seconds are 04:26:40. The result
    // must not depend on the machine's time zone.
    EXPECT_EQ(FormatUtc(std::chrono::system_clock::from_time_t(1798000000)), "2026-12-23T04:26:40Z");
}

} // namespace
