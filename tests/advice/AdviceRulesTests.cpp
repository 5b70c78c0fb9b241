// Each advice rule on hand-made figures: it fires exactly when its condition
// holds, its thresholds at their edges, and never on a clean file.
#include <algorithm>

#include <gtest/gtest.h>

#include "advice/Advice.h"
#include "advice/AdviceReport.h"
#include "advice/AdviceWords.h"

using namespace morvane;

namespace {

// live defaults to a known count of 0, which is not the same as an empty optional: 0 keeps the
// live-record rules quiet but checked, while an empty one leaves them unchecked. Free bytes, blobs
// and the role are not set here, so a case that needs them sets them on the returned table.
TAdviceTable Table(std::string name, std::string object, uint64_t disk, std::optional<uint64_t> live = 0) {
    TAdviceTable t;
    t.Name = std::move(name);
    t.Object = std::move(object);
    t.DiskBytes = disk;
    t.LiveRecords = live;
    return t;
}

// Takes the table by value and hands the changed copy back, so it can wrap a Table() call inside
// push_back.
TAdviceTable Role(TAdviceTable t, std::string role) {
    t.Naming.Role = std::move(role);
    return t;
}

// A clean file of 10 000 000 bytes: nothing free, every table named, no
// cause of growth.
TAdviceInput Clean() {
    TAdviceInput in;
    in.FileBytes = 10'000'000;
    in.Reclaimable.FileBytes = in.FileBytes;
    // A known zero, not an unset optional. Were it unset, compaction would land in Unchecked, and
    // the table-driven test expects Unchecked to be empty for each case.
    in.Reclaimable.FreeInsideTablesBytes = 0;
    in.SchemaRead = true;
    in.Tables.push_back(Table("CONFIGSAVE", "", 24576, 0));
    // Marks the table as the platform's own. A later case gives it 5 000 000 blob bytes, half of
    // the file, and still expects no entry.
    in.Tables.back().Naming.Platform = true;
    in.Tables.push_back(Table("_Reference12", "Справочники.Товары", 100000, 50));
    in.Tables.push_back(Table("_Reference12ChngR", "Справочники.Товары", 24576, 0));
    in.Tables.push_back(Table("_DataHistoryVersions", "", 24576, 0));
    in.Tables.push_back(Table("_AccumRg20", "РегистрыНакопления.Остатки", 50000, 30));
    // Shares its object with _AccumRg20 and has the same 50 000 bytes, so it stands right at the
    // edge of the totals rule: equal sizes stay quiet, one byte more fires.
    in.Tables.push_back(Role(Table("_AccumRgT21", "РегистрыНакопления.Остатки", 50000, 10), "итоги"));
    in.Tables.push_back(Table("_InfoRg30", "РегистрыСведений.Файлы", 3'000'000, 5));
    in.Tables.back().BlobBytes = 10'000'000 / 3; // 3 x blobs = 9 999 999: not over a third
    return in;
}

// Keeps the order of the entries, so comparing the ids also checks how the result is sorted.
std::vector<std::string> Ids(const TAdviceResult& r) {
    std::vector<std::string> ids;
    for (const auto& a : r.Entries) ids.push_back(a.Id);
    return ids;
}

// The name must be in the list, because the found position is dereferenced unchecked. The match is
// exact, case included, so after a rename only the new name finds the table. A push_back to Tables
// may move the elements and leave an earlier reference dangling.
TAdviceTable& Named(TAdviceInput& in, std::string_view name) {
    return *std::find_if(in.Tables.begin(), in.Tables.end(), [&](const TAdviceTable& t) { return t.Name == name; });
}

// One change to the clean file and what the rules must answer to it. An empty Fired means that no
// rule may fire, and Tables is then not compared.
struct TCase {
    const char* Name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; all they need
    // comes in through the input.
    void (*Change)(TAdviceInput&);
    std::vector<std::string> Fired;  // ids, in the order of the result
    std::vector<std::string> Tables; // of the first entry
};

const TCase kCases[] = {
    {"clean", [](TAdviceInput&) {}, {}, {}},
    // compaction: 5 % of the file, or 100 МБ.
    {"compaction just under 5 %", [](TAdviceInput& in) { in.Reclaimable.FreePagesBytes = 499'999; }, {}, {}},
    {"compaction at 5 %",
     [](TAdviceInput& in) {
         // The two kinds of free space count together: 400 000 + 100 000 = 500 000, exactly 5 % of
         // 10 000 000. The case before this one stops a byte short at 499 999.
         in.Reclaimable.FreePagesBytes = 400'000;
         in.Reclaimable.FreeInsideTablesBytes = 100'000;
         // The entry lists the tables that hold free bytes of their own, so the inner free space
         // must be put on a table as well. The 100 MiB case gives no table any, and its list is
         // empty.
         Named(in, "_Reference12").FreeBytes = 100'000;
     },
     {"compaction"},
     {"_Reference12"}},
    {"compaction under 100 MiB in a big file",
     [](TAdviceInput& in) {
         // At 100 GiB the 5 % limit would be 5 GiB, so only the fixed limit can be reached here.
         // The file size is held in two places, and both must change together for the figures to
         // agree.
         in.FileBytes = in.Reclaimable.FileBytes = 100ull << 30;
         in.Reclaimable.FreePagesBytes = (100ull << 20) - 1;
     },
     {},
     {}},
    {"compaction at 100 MiB in a big file",
     [](TAdviceInput& in) {
         // The same big file with one more free byte: 100 MiB is 104 857 600 bytes, and reaching
         // the limit is enough to fire.
         in.FileBytes = in.Reclaimable.FileBytes = 100ull << 30;
         in.Reclaimable.FreePagesBytes = 100ull << 20;
     },
     {"compaction"},
     {}},
    // uncommitted-configuration: CONFIGSAVE holds a live record.
    {"configsave with one live record",
     [](TAdviceInput& in) { Named(in, "CONFIGSAVE").LiveRecords = 1; },
     {"uncommitted-configuration"},
     {"CONFIGSAVE"}},
    {"configsave in lower case",
     [](TAdviceInput& in) {
         // The count is set before the name, since Named would no longer find CONFIGSAVE once it
         // is in lower case. The entry then shows the name as the table spells it.
         Named(in, "CONFIGSAVE").LiveRecords = 3;
         Named(in, "CONFIGSAVE").Name = "configsave";
     },
     {"uncommitted-configuration"},
     {"configsave"}},
    // change-registration: a ChngR table with live records.
    {"change registration with records",
     [](TAdviceInput& in) { Named(in, "_Reference12ChngR").LiveRecords = 7; },
     {"change-registration"},
     {"_Reference12ChngR"}},
    {"change registration named by its DBNames word",
     [](TAdviceInput& in) {
         // The mark may stand at the end of the name, as in _Reference12ChngR, or before the
         // number, as here. Both spellings must be recognised.
         Named(in, "_Reference12ChngR").LiveRecords = 1;
         Named(in, "_Reference12ChngR").Name = "_DocumentChngR77";
     },
     {"change-registration"},
     {"_DocumentChngR77"}},
    {"change registration in upper case",
     [](TAdviceInput& in) {
         Named(in, "_Reference12ChngR").LiveRecords = 1;
         Named(in, "_Reference12ChngR").Name = "_REFERENCE12CHNGR";
     },
     {"change-registration"},
     {"_REFERENCE12CHNGR"}},
    // data-history: a _DataHistory table with records.
    {"data history with records",
     [](TAdviceInput& in) { Named(in, "_DataHistoryVersions").LiveRecords = 1; },
     {"data-history"},
     {"_DataHistoryVersions"}},
    // totals: one byte more than the movements table.
    {"totals one byte over",
     [](TAdviceInput& in) { Named(in, "_AccumRgT21").DiskBytes = 50'001; },
     {"totals"},
     {"_AccumRgT21"}},
    {"turnovers over",
     [](TAdviceInput& in) {
         // The role word alone differs from the totals cases: a turnovers table is measured
         // against the movements table in the same way, here 60 000 against 50 000.
         Named(in, "_AccumRgT21").DiskBytes = 60'000;
         Named(in, "_AccumRgT21").Naming.Role = "обороты";
     },
     {"totals"},
     {"_AccumRgT21"}},
    {"totals of a register without movements table",
     [](TAdviceInput& in) {
         // 60 000 would be over the 50 000 of _AccumRg20, but that table now belongs to another
         // object. With no movements table of its own register to compare with, the rule stays
         // quiet.
         Named(in, "_AccumRgT21").DiskBytes = 60'000;
         Named(in, "_AccumRg20").Object = "РегистрыНакопления.Другой";
     },
     {},
     {}},
    // blob-heavy: over a third of the file.
    {"blobs over a third",
     [](TAdviceInput& in) {
         // 10 000 000 / 3 is 3 333 333 in whole numbers; one more gives 3 x 3 333 334 = 10 000
         // 002, just over the file size.
         Named(in, "_InfoRg30").BlobBytes = 10'000'000 / 3 + 1;
         Named(in, "_InfoRg30").BlobField = "Файл";
     },
     {"blob-heavy"},
     {"_InfoRg30"}},
    {"platform blobs over a third", [](TAdviceInput& in) { Named(in, "CONFIGSAVE").BlobBytes = 5'000'000; }, {}, {}},
    // unnamed-leftovers: a table that no DBNames line names.
    {"table outside the schema",
     [](TAdviceInput& in) { Named(in, "_Reference12").Naming.Unknown = true; },
     {"unnamed-leftovers"},
     {"_Reference12"}},
    {"no schema read",
     [](TAdviceInput& in) {
         // The same unknown table as in the case above. When the schema was not read, a missing
         // name proves nothing, so no entry may appear; the rule is not listed as unchecked
         // either.
         Named(in, "_Reference12").Naming.Unknown = true;
         in.SchemaRead = false;
     },
     {},
     {}},
};

} // namespace

// Each case gets a fresh Clean() input, so no change leaks into the next one. Requiring an empty
// Unchecked makes sure that a quiet rule was really evaluated and not left out.
TEST(AdviceRules, EachFiresExactlyWhenItsConditionHolds) {
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        TAdviceInput in = Clean();
        c.Change(in);
        const TAdviceResult r = EvaluateAdvice(in);
        EXPECT_EQ(Ids(r), c.Fired);
        EXPECT_TRUE(r.Unchecked.empty());
        // Entries[0] must not be read from an empty list. That covers the quiet cases and also a
        // rule that wrongly failed to fire, since EXPECT_EQ above does not stop the test.
        if (r.Entries.empty()) continue;
        EXPECT_EQ(r.Entries[0].Tables, c.Tables);
        EXPECT_FALSE(r.Entries[0].Title.empty());
        EXPECT_FALSE(r.Entries[0].Text.empty());
    }
}

TEST(AdviceRules, BytesAreTheTablesDiskOrTheReclaimable) {
    TAdviceInput in = Clean();
    // Two tables feed one entry: 2 live records in 24 576 bytes here and 9 in 1 000 000 bytes
    // below.
    Named(in, "_Reference12ChngR").LiveRecords = 2;
    in.Tables.push_back(Table("_Document40ChngR", "Документы.Заказ", 1'000'000, 9));
    // Gives the text an exchange plan to name. Its own two live records must not count: the text
    // says 11 records, which is 2 + 9, and the table is not listed in the entry.
    in.Tables.push_back(Table("_Node40", "ПланыОбмена.Полный", 30'000, 2));
    in.Reclaimable.FreePagesBytes = 600'000;
    in.Reclaimable.FreeInsideTablesBytes = 123;
    const TAdviceResult r = EvaluateAdvice(in);
    // 24 576 + 1 000 000 = 1 024 576 is more than the 600 123 of the compaction, which sets the
    // order. ASSERT is needed because the lines below read both entries by index.
    ASSERT_EQ(Ids(r), (std::vector<std::string>{"change-registration", "compaction"})); // largest first
    EXPECT_EQ(r.Entries[0].Bytes, 24576u + 1'000'000u);
    EXPECT_EQ(r.Entries[0].Tables, (std::vector<std::string>{"_Reference12ChngR", "_Document40ChngR"}));
    // What was measured, the exchange plan the names give, the method, what is lost.
    const std::string& text = r.Entries[0].Text;
    for (const char* part : {"записей 11", "ПланыОбмена.Полный", "ПланыОбмена.УдалитьРегистрациюИзменений(Узел)",
                             "Теряются неотправленные изменения узла"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_EQ(r.Entries[1].Bytes, 600'123u);
}

TEST(AdviceRules, WithoutTheScanTheLiveRecordRulesAreUnchecked) {
    TAdviceInput in = Clean();
    in.Reclaimable.FreeInsideTablesBytes.reset();
    // Free pages alone are half of the file, far over 5 %. The rule must still count as unchecked,
    // because the free space inside tables is unknown.
    in.Reclaimable.FreePagesBytes = 5'000'000;
    for (auto& t : in.Tables) t.LiveRecords.reset();
    // The totals rule compares sizes on disk and needs no record counts, so it still fires without
    // the scan.
    Named(in, "_AccumRgT21").DiskBytes = 60'000;
    const TAdviceResult r = EvaluateAdvice(in);
    EXPECT_EQ(Ids(r), (std::vector<std::string>{"totals"}));
    EXPECT_EQ(r.Unchecked, (std::vector<std::string>{"compaction", "uncommitted-configuration", "change-registration",
                                                     "data-history"}));
    // With one of its parts unknown the sum has no value at all; it does not fall back to the free
    // pages alone.
    EXPECT_FALSE(in.Reclaimable.Bytes());
    EXPECT_FALSE(in.Reclaimable.Share());
}

// No text tells to delete anything without saying what is lost.
TEST(AdviceRules, EveryTextThatRemovesSaysWhatIsLost) {
    TAdviceInput in = Clean();
    in.Reclaimable.FreePagesBytes = 5'000'000;
    // Five live records everywhere set off the three rules that count them at once: CONFIGSAVE,
    // the change registration and the data history. The other lines of this setup trigger the
    // remaining rules.
    for (auto& t : in.Tables) t.LiveRecords = 5;
    Named(in, "_AccumRgT21").DiskBytes = 60'000;
    Named(in, "_InfoRg30").BlobBytes = 5'000'000;
    Named(in, "_InfoRg30").Naming.Unknown = true;
    const TAdviceResult r = EvaluateAdvice(in);
    // Every rule must fire here, or its text would go unread. A new rule therefore needs a trigger
    // in the setup above, otherwise this count no longer matches.
    EXPECT_EQ(r.Entries.size(), AdviceRules().size());
    for (const TAdvice& a : r.Entries) {
        SCOPED_TRACE(a.Id);
        // Looks for word stems, so that any ending matches. Both spellings of the first letter are
        // tried because find compares bytes and tells capitals apart.
        const bool removes = a.Text.find("удал") != std::string::npos || a.Text.find("Удал") != std::string::npos;
        const bool saysLoss = a.Text.find("теря") != std::string::npos || a.Text.find("Теря") != std::string::npos ||
                              a.Text.find("Безопасного способа") != std::string::npos;
        if (removes) {
            EXPECT_TRUE(saysLoss) << a.Text;
        }
    }
}

// The first argument counts all slots including slot 0, the second the deleted ones: 20 - 1 - 18
// leaves 1.
TEST(AdviceRules, LiveRecordsLeaveOutSlotZeroAndTheDeleted) {
    EXPECT_EQ(LiveRecordsOf(0, 0), 0u);
    EXPECT_EQ(LiveRecordsOf(1, 0), 0u);   // slot 0 alone
    EXPECT_EQ(LiveRecordsOf(20, 19), 0u); // every slot after slot 0 deleted
    EXPECT_EQ(LiveRecordsOf(20, 18), 1u);
    EXPECT_EQ(LiveRecordsOf(5, 9), 0u); // a damaged count never wraps
}

// 1 MiB of free pages and 512 KiB inside tables make 1,5 of 4 MiB, which is 37,5 %. The line uses
// a decimal comma.
TEST(AdviceRules, ReclaimLineNamesSizeAndShare) {
    TReclaimable r;
    r.FileBytes = 4 * 1024 * 1024;
    r.FreePagesBytes = 1024 * 1024;
    r.FreeInsideTablesBytes = 512 * 1024;
    EXPECT_EQ(ReclaimLine(r), "Сжатие таблиц вернёт около 1,5 МБ (37,5 % файла)");
    // An unknown part gives an empty line rather than a figure that is too small.
    r.FreeInsideTablesBytes.reset();
    EXPECT_EQ(ReclaimLine(r), "");
}

// Each line ends with a newline, but an empty text gives none. A run of spaces becomes one, which
// is how "a  b" fits into 3 characters, and a word longer than the width keeps a line to itself
// uncut.
TEST(AdviceText, ParagraphsWrapAtSpacesByCharacters) {
    EXPECT_EQ(Wrapped("", 10), "");
    EXPECT_EQ(Wrapped("один два три", 8), "один два\nтри\n"); // 8 characters, 15 bytes
    EXPECT_EQ(Wrapped("a  b", 3), "a b\n");
    EXPECT_EQ(Wrapped("слишком-длинное-слово x", 5), "слишком-длинное-слово\nx\n");
}
