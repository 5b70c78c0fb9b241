// Snapshots that are damaged, hostile or saved the wrong way: every one gets
// a Russian message of its own that says where, quotes a few dozen
// characters at most, and costs no more than its text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compare/Sides.h"
#include "compare/Snapshot.h"

namespace morvane::diff {
namespace {

// Builds saved reports as plain text, damages them in one place each, and checks that the reader
// refuses them with a message naming that place. Table and Report paste their arguments in
// unescaped, which lets a case put a number out of range or a string where a number belongs. Most
// cases pass the text straight to ParseSnapshot; the last test goes through real files with KindOf
// and ReadSide. Texts that must read stand among the faulty ones, so a reader that refuses
// everything fails as well.
std::string Table(const std::string& name, const std::string& dataSize = "100") {
    return R"({"name": ")" + name + R"(", "object": "", "data_size": )" + dataSize +
           R"(, "index_size": 0, "blob_size": 0, "record_count": 1, "deleted_count": 0, "deleted_size": 0})";
}

// Several tables are passed as one string with their commas already in place; space is any JSON
// value, null by default.
std::string Report(const std::string& tables, const std::string& space = "null") {
    return R"({"format": 1, "file": "a.1CD", "file_size": 8192, "page_count": 1, "tables": [)" + tables +
           R"(], "space": )" + space + "}";
}

// The text as Windows PowerShell 5.1 writes it: UTF-16LE with a byte-order mark.
std::string Utf16(const std::string& ascii, bool bom) {
    std::string out = bom ? "\xFF\xFE" : "";
    // Works for ASCII only, where a UTF-16LE unit is the character's byte followed by a zero byte.
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST(HostileSnapshot, EachFaultHasItsOwnMessage) {
    // 8 << 20 is 8 MiB, far more than a message may quote.
    const std::string huge(8 << 20, 'x');
    // Limits are tried from both sides where that matters: 2^63 - 1 reads, while 2^63, one more,
    // is refused. The name of 5000 bytes exceeds the limit of 4096. The index in an expected path
    // counts from 0, so the second table is tables[1].
    const struct TCase {
        const char* What;
        std::string Text;
        std::string Expected; // "" for a snapshot that reads
    } cases[] = {
        {"an unterminated string of megabytes", R"({"format": 1, "tables": [{"name": ")" + huge,
         "неверный JSON в строке 1, столбце"},
        {"a table name over the limit", Report(Table("_Reference1") + "," + Table(std::string(5000, 'N'))),
         "tables[1].name: строка длиннее 4096 байт"},
        {"a byte-order mark", "\xEF\xBB\xBF" + Report(Table("_Reference1")), ""},
        {"UTF-16 with a byte-order mark", Utf16(Report(Table("_Reference1")), true),
         "снимок в UTF-16: сохраните его в UTF-8"},
        {"UTF-16 without one", Utf16(Report(Table("_Reference1")), false), "снимок в UTF-16: сохраните его в UTF-8"},
        {"a top-level array", "[" + Report(Table("_Reference1")) + "]", "это массив JSON, а не сохранённый отчёт"},
        {"an empty file", "", "файл пуст"},
        {"white space only", " \r\n\t ", "файл пуст"},
        {"another JSON object", R"({"name": "x", "rows": []})", "это не сохранённый отчёт (нет ключа \"tables\")"},
        {"a figure of 2^64 - 1", Report(Table("_Reference1", "18446744073709551615")),
         "tables[0].data_size: число больше 2^63 − 1"},
        {"a figure of 2^63", Report(Table("_Reference1", "9223372036854775808")),
         "tables[0].data_size: число больше 2^63 − 1"},
        {"a figure past 2^64", Report(Table("_Reference1", "100000000000000000000000")),
         "tables[0].data_size: число больше 2^63 − 1"},
        {"a figure of 2^63 - 1", Report(Table("_Reference1", "9223372036854775807")), ""},
        {"a file figure past 2^63 - 1", Report(Table("_Reference1"), R"({"free_pages": 18446744073709551615})"),
         "space.free_pages: число больше 2^63 − 1"},
        {"one table twice, in another case", Report(Table("_Reference1") + "," + Table("_REFERENCE1")),
         "tables[1].name: таблица \"_REFERENCE1\" уже есть в tables[0]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Stays empty when nothing is thrown. A faulty text that is accepted therefore fails the
        // searches below, since an empty message contains neither the prefix nor the reason.
        std::string message;
        try {
            (void)ParseSnapshot(c.Text, "old.json");
        } catch (const ESnapshotError& e) {
            message = e.what();
        }
        if (c.Expected.empty()) {
            EXPECT_EQ(message, "");
            continue;
        }
        // "old.json" is only a label here: ParseSnapshot gets the text itself, and the label must
        // come back in the message.
        EXPECT_NE(message.find("Снимок \"old.json\": "), std::string::npos) << message;
        EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
        // At most about 80 characters of the text itself, whatever its size.
        EXPECT_LT(message.size(), 500u) << message.substr(0, 600);
    }
}

// The reader walks the text once and uses part of it; a fault of the JSON
// in the rest is refused all the same, and goes before a fault of content.
TEST(HostileSnapshot, AFaultOfTheJsonAnywhereIsRefused) {
    const std::string good = Report(Table("_Reference1"));
    // Leaves the object open, so each case can add one more key and close the brace itself.
    const std::string body = good.substr(0, good.size() - 1); // without the closing brace
    const struct {
        const char* What;
        std::string Text;
    } cases[] = {
        {"two values without a comma in a key the reader skips", body + R"(, "advice": [1 2]})"},
        {"a cut literal in a key the reader skips", body + R"(, "advice": [tru]})"},
        {"a bad escape in a string the reader skips", body + R"(, "purpose": "a\qb"})"},
        {"a bad number in a table's key the reader skips",
         Report(Table("_Reference1") + R"(, {"name": "_X", "fields": 1.2.3})")},
        {"a missing colon", body + R"(, "advice" [1]})"},
        {"text after the report", good + " x"},
        {"a second report after the first", good + good},
        {"a fault of content before a cut text", Report(Table("_Reference1", "\"text\"")).substr(0, 150)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::string message;
        try {
            (void)ParseSnapshot(c.Text, "old.json");
        } catch (const ESnapshotError& e) {
            message = e.what();
        }
        // The prefix covers both the label and the kind of fault, so a complaint about content
        // doesn't pass.
        EXPECT_NE(message.find("Снимок \"old.json\": неверный JSON"), std::string::npos) << message;
    }
    // The same texts without their faults read.
    EXPECT_NO_THROW(
        (void)ParseSnapshot(body + R"(, "advice": [1, 2], "purpose": "a\\b", "x": [true, null, -1.5e3]})", "old.json"));
}

TEST(HostileSnapshot, ASyntaxErrorQuotesTheTextWhereItIs) {
    // The line break puts the bad literal on the second line, which is the line number the message
    // has to give.
    const std::string text = "{\"format\": 1,\n \"tables\": [tru]}";
    try {
        (void)ParseSnapshot(text, "old.json");
        ADD_FAILURE() << "accepted";
    } catch (const ESnapshotError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("в строке 2, столбце"), std::string::npos) << m;
        EXPECT_NE(m.find("«"), std::string::npos) << m;
        EXPECT_NE(m.find("[tru]"), std::string::npos) << m;
        // nlohmann-json's own English words stay out.
        EXPECT_EQ(m.find("syntax error"), std::string::npos) << m;
        EXPECT_EQ(m.find("last read"), std::string::npos) << m;
    }
}

TEST(HostileSnapshot, WhatIsNoDatabaseIsReadAsASnapshotAndSaysWhy) {
    // The process id in the name separates test processes running at the same time.
    const auto dir = std::filesystem::temp_directory_path() / ("morvane-snap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const struct {
        const char* Name;
        std::string Text;
        std::string Expected;
    } cases[] = {
        {"empty.json", "", "файл пуст"},
        {"array.json", "[1, 2]", "это массив JSON"},
        {"utf16.json", Utf16(Report(Table("_Reference1")), true), "UTF-16"},
        {"bom.json", "\xEF\xBB\xBF" + Report(Table("_Reference1")), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = (dir / c.Name).string();
        // Binary mode keeps the bytes as given, which the UTF-16 and byte-order mark cases depend
        // on. The temporary stream closes at once, so KindOf sees the whole file.
        std::ofstream(path, std::ios::binary) << c.Text;
        // Even an empty file counts as a snapshot; what is wrong with it is said only when it is
        // read.
        EXPECT_EQ(KindOf(path), TSideKind::Snapshot);
        std::string message;
        try {
            (void)ReadSide(path, true);
        } catch (const std::exception& e) {
            message = e.what();
        }
        if (c.Expected.empty())
            EXPECT_EQ(message, "");
        else
            EXPECT_NE(message.find(c.Expected), std::string::npos) << message;
    }
    // The loop uses EXPECT, which doesn't leave the function, so a failed case still gets here and
    // the directory is removed.
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace morvane::diff
