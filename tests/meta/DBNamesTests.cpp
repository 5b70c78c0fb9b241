// The lines of the database's table-name list: which yield an entry, under
// which key, with which display name.
#include <gtest/gtest.h>

#include <algorithm>

#include "meta/DBNames.h"
#include "meta/FieldNumbers.h"
#include "tests/meta/TestConfig.h"

namespace morvane {
namespace {

using namespace morvane::testing;

// Both constants spell the same GUID. The configuration is built with the lower-case form, while
// names made from an unknown GUID show the upper-case one, so tests need both.
const std::string kDoc = "d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5";
const std::string kDocUpper = "D0841DBF-D67B-4BBF-B6EA-127E2DFCA0D5";

// Gives each test a catalogue holding a single document, so kDoc resolves to a display name and
// other GUIDs do not. The members are destroyed in reverse order of declaration: the manager goes
// first, while the source and the files it was built from still exist. Keep that order when adding
// members.
class DBNamesLines : public ::testing::Test {
protected:
    void SetUp() override {
        files_ = ConfigBuilder().Add(ConfigKind::Documents, {"Перевозка", kDoc}).Build();
        source_ = std::make_unique<MapFileSource>(files_.files);
        mngr_ = MakeManager(files_, *source_);
    }
    ConfigFiles files_;
    std::unique_ptr<MapFileSource> source_;
    std::unique_ptr<TMetaInfoMngr> mngr_;
};

// One line of the list and what it must yield. The expected key includes the leading underscore,
// and value is the display name that follows the equals sign in the resulting line.
struct LineCase {
    const char* what;
    std::string line;
    const char* key; // nullptr: the line yields nothing
    std::string value;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of LineCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class DBNamesLineRules : public DBNamesLines, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DBNamesLineRules, Entry) {
    const LineCase& c = GetParam();
    THashedStringList out(THashedStringList::TDuplicates::LastAdded);
    ParseDBNamesText(c.line, mngr_.get(), out);
    // A null key must leave here, because building a std::string from a null pointer further down
    // is undefined behaviour.
    if (!c.key) {
        EXPECT_EQ(out.Count(), 0u) << c.what << ": " << (out.Count() ? out.Line(0) : "");
        return;
    }
    ASSERT_EQ(out.Count(), 1u) << c.what;
    EXPECT_EQ(out.Line(0), std::string(c.key) + "=" + c.value) << c.what;
}

// Built from kDoc, which is defined earlier in the same file and is therefore initialised first.
// The closing comma is left out so that rows can test the entry with and without it.
const std::string kEntry = "{" + kDoc + ",\"Document\",10}";
const std::string kName = "Документы.Перевозка";

// The key is an underscore, the type word and the digits exactly as written, so 007 gives
// _Document007 and not _Document7. One character of any kind may stand between the closing quote
// and the number, which is why a semicolon passes; in ", 10" the comma takes that place and the
// space spoils the number. Field and line-number words are refused in any letter case, other words
// are accepted even if unknown. 4294967296 is 2 to the power 32, one more than an unsigned 32-bit
// number can hold.
INSTANTIATE_TEST_SUITE_P(
    Rules, DBNamesLineRules,
    ::testing::Values(
        LineCase{"entry as the platform writes it", kEntry + ",", "_Document10", kName},
        LineCase{"last entry, no comma after it", kEntry, "_Document10", kName},
        LineCase{"GUID in upper case", "{" + kDocUpper + ",\"Document\",10},", "_Document10", kName},
        LineCase{"text around the braces", "  x" + kEntry + " y", "_Document10", kName},
        LineCase{"any one character before the number", "{" + kDoc + ",\"Document\";10}", "_Document10", kName},
        LineCase{"leading zeros stay in the key", "{" + kDoc + ",\"Document\",007}", "_Document007", kName},
        LineCase{"unknown GUID: dot and the GUID", "{6d431d93-be06-4356-9c9a-c8e1d031ee1b,\"Reference\",5}",
                 "_Reference5", ".6D431D93-BE06-4356-9C9A-C8E1D031EE1B"},
        LineCase{"zero GUID of the database's own tables",
                 "{00000000-0000-0000-0000-000000000000,\"SystemSettings\",2},", "_SystemSettings2",
                 ".00000000-0000-0000-0000-000000000000"},
        LineCase{"type word kept as written", "{" + kDoc + ",\"docUMENT\",1}", "_docUMENT1", kName},
        LineCase{"any type word that is not a field", "{" + kDoc + ",\"Реестр\",1}", "_Реестр1", kName},
        // Skipped lines, one reason each.
        LineCase{"shorter than 37 characters", "{22,", nullptr, ""},
        LineCase{"no closing brace", "{" + kDoc + ",\"Document\",10", nullptr, ""},
        LineCase{"no opening brace", kDoc + ",\"Document\",10}", nullptr, ""},
        LineCase{"closing brace first", "}{" + kDoc + ",\"Document\",10", nullptr, ""},
        LineCase{"no comma between the braces", "{" + kDoc + "\"Document\"10}", nullptr, ""},
        LineCase{"enclosing group opened first", "{22,{" + kDoc + ",\"Document\",10},", nullptr, ""},
        LineCase{"GUID with a letter that is not hexadecimal", "{d0841dbf-d67b-4bbf-b6ea-127e2dfca0dg,\"Document\",1}",
                 nullptr, ""},
        LineCase{"GUID with its hyphens moved", "{d0841dbfd-67b-4bbf-b6ea-127e2dfca0d5,\"Document\",1}", nullptr, ""},
        LineCase{"GUID in braces", "{{" + kDoc + "},\"Document\",10}", nullptr, ""},
        LineCase{"no quote", "{" + kDoc + ",Document,10}", nullptr, ""},
        LineCase{"no closing quote", "{" + kDoc + ",\"Document,10}", nullptr, ""},
        LineCase{"field", "{" + kDoc + ",\"Fld\",12}", nullptr, ""},
        LineCase{"field in other letter case", "{" + kDoc + ",\"fLD\",12}", nullptr, ""},
        LineCase{"line number", "{" + kDoc + ",\"LineNo\",23}", nullptr, ""},
        LineCase{"line number in capitals", "{" + kDoc + ",\"LINENO\",23}", nullptr, ""},
        LineCase{"owner field", "{" + kDoc + ",\"ByOwnerField\",3}", nullptr, ""},
        LineCase{"parent field", "{" + kDoc + ",\"ByParentField\",3}", nullptr, ""},
        LineCase{"index field", "{" + kDoc + ",\"ByField\",3}", nullptr, ""},
        LineCase{"negative number", "{" + kDoc + ",\"Document\",-1}", nullptr, ""},
        LineCase{"empty number", "{" + kDoc + ",\"Document\",}", nullptr, ""},
        LineCase{"nothing after the closing quote", "{" + kDoc + ",\"Document\"}", nullptr, ""},
        LineCase{"more fields after the number", "{" + kDoc + ",\"Document\",10,2}", nullptr, ""},
        LineCase{"number with a letter", "{" + kDoc + ",\"Document\",1a}", nullptr, ""},
        LineCase{"number with a space", "{" + kDoc + ",\"Document\", 10}", nullptr, ""},
        LineCase{"number beyond 32 bits", "{" + kDoc + ",\"Document\",4294967296}", nullptr, ""}));

// Mixes all three line endings in one text. Entries keep the order of their lines, so _VT2 is at
// index 1 and _InfoRg4, which ends with the text and not with a break, is at index 3.
TEST_F(DBNamesLines, LinesEndInCrLfCrOrLfAndTheLastNeedsNone) {
    const std::string text = "\xEF\xBB\xBF{3,\r\n{" + kDoc + ",\"Document\",1}\r{" + kDoc + ",\"VT\",2}\n{" + kDoc +
                             ",\"Document\",3}\r\n\n{" + kDoc + ",\"InfoRg\",4}";
    THashedStringList out(THashedStringList::TDuplicates::LastAdded);
    TDBNamesStats stats;
    ParseDBNamesText(text, mngr_.get(), out, &stats);
    ASSERT_EQ(out.Count(), 4u);
    EXPECT_EQ(out.Line(1), "_VT2=" + kName);
    EXPECT_EQ(out.Line(3), "_InfoRg4=" + kName);
    // CR LF counts as one break, but the extra LF after the third entry makes a blank line that is
    // counted too: one header, four entries and one blank give six lines, of which four yield
    // entries.
    EXPECT_EQ(stats.Lines, 6u);
    EXPECT_EQ(stats.Entries, 4u);
}

// The two keys differ only in the case of the type word. Both lines stay in the list, so the count
// is 2, and the LastAdded rule makes a lookup in any case return the second one, whose GUID is not
// in the catalogue.
TEST_F(DBNamesLines, LastAddedLineAnswersAndKeysIgnoreCase) {
    THashedStringList out(THashedStringList::TDuplicates::LastAdded);
    ParseDBNamesText("{" + kDoc + ",\"Document\",10}\r\n{6d431d93-be06-4356-9c9a-c8e1d031ee1b,\"document\",10}",
                     mngr_.get(), out);
    ASSERT_EQ(out.Count(), 2u);
    EXPECT_EQ(out.Value("_DOCUMENT10"), ".6D431D93-BE06-4356-9C9A-C8E1D031EE1B");
}

// The field lines ({GUID,"Fld",N}) feed two readers: the names of the
// fields and their numbers. Both take the same lines, and none is a table.
TEST(DBNames, FieldLinesReadAlikeByEveryReader) {
    const std::string g = kDoc, G = kDocUpper;
    const std::string lines[] = {
        "{" + g + ",\"Fld\",41},",        // as the platform writes it
        "x{" + G + ",\"Fld\",42} y",      // text around, upper case
        "{" + g + ", \"Fld\",43}",        // a space before the quote
        "{" + g + ",\"Fld\",2147483648}", // past 32 signed bits
        "{" + g + ",\"fld\",44}",         // another type word
        "{" + g + ",\"Fld\",-45}",        // a sign
        "}{" + g + ",\"Fld\",46}",        // a brace closed first
        "{" + g + ",\"Fld\",47",          // no closing brace
    };
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::string text;
    for (std::size_t i = 0; i < std::size(lines); ++i) text += lines[i] + ends[i % 3];
    THashedStringList names(THashedStringList::TDuplicates::LastAdded);
    ParseDBNamesFields(text, nullptr, names);
    const TFieldNumbers numbers = ParseFieldNumbers(text);
    std::vector<std::string> byNames, byNumbers;
    for (std::size_t i = 0; i < names.Count(); ++i) byNames.push_back(names.Line(i).substr(0, names.Line(i).find('=')));
    for (const auto& [n, guid] : numbers) {
        byNumbers.push_back("_Fld" + std::to_string(n));
        EXPECT_EQ(guid, kDocUpper);
    }
    std::sort(byNumbers.begin(), byNumbers.end());
    EXPECT_EQ(byNames, (std::vector<std::string>{"_Fld41", "_Fld42", "_Fld43"}));
    EXPECT_EQ(byNumbers, byNames);
    THashedStringList tables(THashedStringList::TDuplicates::LastAdded);
    ParseDBNamesText(text, nullptr, tables);
    EXPECT_EQ(tables.Count(), 0u) << tables.Line(0);
}

// A null manager is allowed: the entry is still added, with the same dot and upper-case GUID that
// an unknown GUID gets.
TEST(DBNames, WithoutCatalogueEveryNameIsTheGuid) {
    THashedStringList out(THashedStringList::TDuplicates::LastAdded);
    ParseDBNamesText("{" + kDoc + ",\"Document\",10}", nullptr, out);
    EXPECT_EQ(out.Value("_Document10"), "." + kDocUpper);
}

TEST(DBNames, TheSameListsOnOneThreadAndOnMany) {
    // Lines of every kind over several blocks of lines, with the same key
    // given twice far apart (the line added last answers), field lines and
    // lines that are no entry in between.
    std::string text;
    for (int i = 0; i < 9000; ++i) {
        const std::string number = std::to_string(i % 7000);
        switch (i % 4) {
        case 0: text += "{" + kDoc + ",\"Reference\"," + number + "}\r\n"; break;
        case 1: text += "{" + kDoc + ",\"Fld\"," + number + "}\n"; break;
        case 2: text += "{" + kDoc + ",\"VT\"," + number + "}\r"; break;
        default: text += "не строка списка " + number + "\r\n"; break;
        }
    }
    for (unsigned threads : {2u, 8u}) {
        SCOPED_TRACE(threads);
        THashedStringList tables1(THashedStringList::TDuplicates::LastAdded), tablesN(tables1.Rule());
        THashedStringList fields1(tables1.Rule()), fieldsN(tables1.Rule());
        ParseDBNamesText(text, nullptr, tables1);
        ParseDBNamesText(text, nullptr, tablesN, nullptr, threads);
        ParseDBNamesFields(text, nullptr, fields1);
        ParseDBNamesFields(text, nullptr, fieldsN, threads);
        ASSERT_EQ(tablesN.Count(), tables1.Count());
        ASSERT_EQ(fieldsN.Count(), fields1.Count());
        for (std::size_t i = 0; i < tables1.Count(); ++i) ASSERT_EQ(tablesN.Line(i), tables1.Line(i)) << i;
        for (std::size_t i = 0; i < fields1.Count(); ++i) ASSERT_EQ(fieldsN.Line(i), fields1.Line(i)) << i;
        EXPECT_EQ(tablesN.Count(), 4500u);
        EXPECT_EQ(tablesN.Value("_Reference100"), tables1.Value("_Reference100"));
    }
}

// Takes a generated configuration through the whole path: the builder writes the table list, the
// parser reads it back with a manager made from the same files, and the names are compared with
// those the manager gives directly. Three tabular sections under two owners check that a section
// is named through its owner.
TEST(DBNames, GeneratedListNamesEveryTableOfTheConfiguration) {
    ConfigObject doc{"ПродажаТоваров"};
    doc.tabularSections = {{"Товары"}, {"Услуги"}};
    ConfigObject ref{"Контрагенты"};
    ref.tabularSections = {{"Телефоны"}};
    const ConfigFiles files = ConfigBuilder()
                                  .Add(ConfigKind::Documents, doc)
                                  .Add(ConfigKind::Catalogs, ref)
                                  .Add(ConfigKind::AccumRegs, {"Остатки"})
                                  .Add(ConfigKind::Constants, {"Валюта"})
                                  .Add(ConfigKind::Enums, {"ВидыТоваров"})
                                  .Add(ConfigKind::AccountPlans, {"Основной"})
                                  .FirstTableNumber(5)
                                  .Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);
    THashedStringList names(THashedStringList::TDuplicates::LastAdded);
    TDBNamesStats stats;
    ParseDBNamesText(files.dbNames, m.get(), names, &stats);

    // Equal counts show that no table was dropped or added twice; the loop then checks the name
    // under each key.
    EXPECT_EQ(names.Count(), files.tableKeys.size());
    for (const auto& [key, guid] : files.tableKeys) EXPECT_EQ(names.Value(key), DisplayName(*m, guid)) << key;

    // Each object's own tables, and its tabular sections under the owner.
    std::map<std::string, std::string> byName;
    // Turns the list round, from display name to the keys that carry it, since one object may own
    // several tables. Each key is appended with a space, so the accumulation register collects
    // both its _AccumRg and its _AccumRgT key in one string.
    for (std::size_t i = 0; i < names.Count(); ++i) {
        const std::string& line = names.Line(i);
        byName[line.substr(line.find('=') + 1)] += line.substr(0, line.find('=')) + " ";
    }
    // rfind with position 0 tests only the start of the string. A name that is missing from the
    // map yields an empty string here, for which rfind returns npos, so the check fails as it
    // should.
    EXPECT_EQ(byName["Документы.ПродажаТоваров"].rfind("_Document", 0), 0u);
    EXPECT_EQ(byName["РегистрыНакопления.Остатки"].find("_AccumRg"), 0u);
    EXPECT_NE(byName["РегистрыНакопления.Остатки"].find("_AccumRgT"), std::string::npos);
    EXPECT_EQ(byName["Документы.ПродажаТоваров.ТабличныеЧасти.Товары"].rfind("_VT", 0), 0u);
    EXPECT_EQ(byName["Справочники.Контрагенты.ТабличныеЧасти.Телефоны"].rfind("_VT", 0), 0u);
    EXPECT_EQ(byName["Константы.Валюта"].rfind("_Const", 0), 0u);
    EXPECT_EQ(byName["Перечисления.ВидыТоваров"].rfind("_Enum", 0), 0u);
    EXPECT_EQ(byName["ПланыСчетов.Основной"].rfind("_Acc", 0), 0u);

    // Field and line-number lines are counted as skipped under their type word.
    EXPECT_EQ(stats.Types["Fld"].Skipped, 6u);
    EXPECT_EQ(stats.Types["LineNo"].Skipped, 3u);
    EXPECT_EQ(stats.Types["VT"].Entries, 3u);
    EXPECT_EQ(stats.Entries, names.Count());
    EXPECT_EQ(stats.Lines, files.dbNamesLines.size() + 4); // header, count, two closing lines
    EXPECT_EQ(files.dbNamesLines.front().number, "5");
}

// Fixes the exact bytes of the generated text: a byte-order mark, then 12, then the row count 2,
// the rows, and two closing braces. Rows are separated by a comma that the last one lacks, and no
// line break follows the final brace.
TEST(DBNames, TextHasThePlatformShape) {
    const std::string text = fixtures::DBNamesText(
        {{"00000000-0000-0000-0000-000000000000", "SystemSettings", "1"}, {kDoc, "Document", "12"}});
    EXPECT_EQ(text, "\xEF\xBB\xBF{12,\r\n{2,\r\n{00000000-0000-0000-0000-000000000000,\"SystemSettings\",1},\r\n{" +
                        kDoc + ",\"Document\",12}\r\n}\r\n}");
}

// A table name and the two names looked up for it. They differ only when the table name has a part
// after its owner's.
struct FindCase {
    const char* table;
    const char* object; // FindObjectName
    const char* owner;  // FindOwnerName
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.table; }

class DBNamesFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(DBNamesFind, Keys) {
    THashedStringList map(THashedStringList::TDuplicates::LastAdded);
    // The short keys exist for the splitting rules: _B and A are the halves of A_B, while _X and a
    // lone underscore are the halves of __X.
    for (const char* line : {"_Reference13=Справочники.Контрагенты", "_VT22=Справочники.Контрагенты.ТабличныеЧасти.Т",
                             "_Consts=Константы", "_B=b", "A=a", "_X=x", "_=u", "Name=n"})
        map.Add(line);
    const FindCase& c = GetParam();
    EXPECT_EQ(FindObjectName(map, c.table), c.object) << c.table;
    EXPECT_EQ(FindOwnerName(map, c.table), c.owner) << c.table;
}

// The split falls at an underscore after the first character, and that underscore stays with the
// second part: _Reference13_VT22 gives the owner key _Reference13 and the object key _VT22. An
// underscore in first place does not split, so _Consts is looked up whole for both answers. A key
// that is not in the map gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    TableNames, DBNamesFind,
    ::testing::Values(FindCase{"_Reference13_VT22", "Справочники.Контрагенты.ТабличныеЧасти.Т",
                               "Справочники.Контрагенты"},
                      FindCase{"_REFERENCE13", "Справочники.Контрагенты", "Справочники.Контрагенты"},
                      FindCase{"_Consts", "Константы", "Константы"}, FindCase{"A_B", "b", "a"},
                      FindCase{"__X", "x", "u"}, FindCase{"_", "u", "u"}, FindCase{"Name", "n", "n"},
                      FindCase{"_Document99", "", ""}, FindCase{"", "", ""}));

} // namespace
} // namespace morvane
