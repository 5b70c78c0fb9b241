// The catalogue as a whole: sub-objects, the constants' deeper name, GUID
// case, duplicates, the configuration's own lines and every way construction
// fails.
#include <gtest/gtest.h>

#include "meta/MetaError.h"
#include "parser/TextTree.h"
#include "tests/meta/TestConfig.h"

namespace morvane {
namespace {

using namespace morvane::testing;

// Written in lower case because that is how the object files are named. The catalogue stores an
// object's own GUID in upper case, so tests that compare a stored GUID expect the other spelling.
const std::string kDocGuid = "d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5";
const std::string kRefGuid = "253f0ac8-d603-4413-b0ab-ec6aeb98bf6e";
// Stands in the main file ahead of the documents' count and file names, as in
// kDocSection,1,kDocGuid. The tests that edit a count or a name search for that exact run of text.
const std::string kDocSection = "061d872a-5787-460e-95ac-ed74ea3a3e84";

// Only the ASCII letters a to z change, so digits, hyphens and the bytes of Cyrillic text come
// back as they were: "253f0ac8" gives "253F0AC8".
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// A section is found by its own GUID although it has no file of its own: its name comes from the
// owner's file, and the full name is put together from the kind, the owner, the word
// ТабличныеЧасти and the section.
TEST(Catalogue, TabularSectionsOfDocumentsAndCatalogs) {
    ConfigObject doc{"ПродажаТоваров", kDocGuid};
    doc.tabularSections = {{"Товары", "3956847c-4f84-44cd-b2ac-1a7a7d18a690"},
                           {"Услуги", "8c80bb0b-f71c-4518-9e86-f8d9b16165db"}};
    ConfigObject ref{"Контрагенты", kRefGuid};
    ref.tabularSections = {{"Телефоны", "37ccf343-1e69-4875-807b-971308bf39e1"}};
    const ConfigFiles files = ConfigBuilder()
                                  .Add(ConfigKind::Documents, doc)
                                  .Add(ConfigKind::Catalogs, ref)
                                  .Add(ConfigKind::Documents, {"БезТабличныхЧастей"})
                                  .Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);

    EXPECT_EQ(DisplayName(*m, "3956847c-4f84-44cd-b2ac-1a7a7d18a690"),
              "Документы.ПродажаТоваров.ТабличныеЧасти.Товары");
    EXPECT_EQ(DisplayName(*m, "8c80bb0b-f71c-4518-9e86-f8d9b16165db"),
              "Документы.ПродажаТоваров.ТабличныеЧасти.Услуги");
    EXPECT_EQ(DisplayName(*m, "37ccf343-1e69-4875-807b-971308bf39e1"),
              "Справочники.Контрагенты.ТабличныеЧасти.Телефоны");
    EXPECT_EQ(DisplayName(*m, kDocGuid), "Документы.ПродажаТоваров");

    const TMetaDoc& d = m->Documents().Items(0);
    // A null list and an empty list mean different things here, so the pointer is asserted before
    // it is followed; a null would otherwise crash the test program instead of failing the test.
    ASSERT_TRUE(d.TabularSections);
    ASSERT_EQ(d.TabularSections->Count(), 2u);
    EXPECT_EQ(d.TabularSections->Items(1).Guid, "8C80BB0B-F71C-4518-9E86-F8D9B16165DB");
    // The section's own full name begins at ТабличныеЧасти. The kind and the document's name are
    // added only when it is looked up through the manager.
    EXPECT_EQ(d.TabularSections->Items(1).GetFullName(), "ТабличныеЧасти.Услуги");
    // A document whose tabular node is empty has an empty list.
    ASSERT_TRUE(m->Documents().Items(1).TabularSections);
    EXPECT_EQ(m->Documents().Items(1).TabularSections->Count(), 0u);
    ASSERT_TRUE(m->Catalogs().Items(0).TabularSections);
    EXPECT_EQ(m->Catalogs().Items(0).TabularSections->Count(), 1u);
    // Three objects, three sections and the configuration.
    EXPECT_EQ(m->RegisteredCount(), 7u);
}

// Synonyms may hold braces and quotes (written doubled in the file): the name
// and every tabular section after them keep their places.
TEST(Catalogue, BracesAndQuotesInsideSynonymsKeepEveryName) {
    // The braces are unbalanced on purpose. Were a brace inside a string counted as structure, the
    // closing one in "Склады }" would end its group early, and the fields after it would move to
    // other places in the tree.
    const char* const synonyms[] = {"Склады }", "{Склады", "Склады \"Главные\" {}}", "\"}\"", "}\"\"{"};
    for (const char* synonym : synonyms) {
        ConfigObject ref{"Склады", kRefGuid, synonym};
        // The section lies behind the synonym in the file, so finding it shows that the reader
        // came out of the string at the right place, not merely that it read the name before it.
        ref.tabularSections = {{"Ячейки", "37ccf343-1e69-4875-807b-971308bf39e1"}};
        ConfigObject doc{"Перемещение", kDocGuid, synonym};
        doc.tabularSections = {{"Товары", "3956847c-4f84-44cd-b2ac-1a7a7d18a690"}};
        const ConfigFiles files = ConfigBuilder()
                                      .Add(ConfigKind::Catalogs, ref)
                                      .Add(ConfigKind::Documents, doc)
                                      .Add(ConfigKind::WebServices, {"exchange", "", synonym})
                                      .Build();
        MapFileSource source(files.files);
        const auto m = MakeManager(files, source);
        EXPECT_EQ(DisplayName(*m, kRefGuid), "Справочники.Склады") << synonym;
        EXPECT_EQ(DisplayName(*m, "37ccf343-1e69-4875-807b-971308bf39e1"), "Справочники.Склады.ТабличныеЧасти.Ячейки")
            << synonym;
        EXPECT_EQ(DisplayName(*m, kDocGuid), "Документы.Перемещение") << synonym;
        EXPECT_EQ(DisplayName(*m, "3956847c-4f84-44cd-b2ac-1a7a7d18a690"),
                  "Документы.Перемещение.ТабличныеЧасти.Товары")
            << synonym;
        // A web service shows its synonym: the doubled quotes come back single.
        ASSERT_EQ(m->List(TMetaKind::WebServices).Count(), 1u) << synonym;
        // Looked up by position, since the service is given no GUID of its own in this test. The
        // name "exchange" does not appear in the result at all.
        EXPECT_EQ(m->List(TMetaKind::WebServices).Items(0).GetFullName(), std::string("Web-сервисы.") + synonym);
    }
}

// Minimal document file: R/0/0/0/0 carries the name, then the given children of R/0.
std::string DocFile(const std::string& guid, const std::string& name, const std::string& children) {
    // The children text must bring its own leading comma, because it is pasted straight after the
    // 2; an empty text leaves a document with no further nodes. The name is pasted between quotes
    // unchanged, so a quote inside it would have to be doubled already.
    return "{1,{37,{0,{1,{0,0," + guid + "},\"" + name + "\",{1,\"ru\",\"\"},\"\",0,0}}},2" + children + "}";
}
// One tabular section node T/k.
std::string TabularSection(const std::string& guid, const std::string& name) {
    // Counting child groups from 0, the name node is T/k/0/0/0/0: through the groups that begin
    // with 1, 11 and 0 to the inner one that begins with 1. That node's first child holds the
    // GUID, and the name is the field after it.
    return "{{1,{11,{0,{1,{0,0," + guid + "},\"" + name + "\"}}}}}";
}

// Two rules in one file. The document has two nodes with the tabular GUID: the first holds one
// section, the second says 2 but holds three. The result is the three of the second node, so the
// written number does not limit the sections and the earlier node adds nothing.
TEST(Catalogue, TabularSectionsCountEveryGroupAndTheLastNodeWins) {
    // The opening brace is part of the text and the closing one is not, so each use has to add its
    // count, its sections and a final brace.
    const std::string tables = "{21c53e09-8950-4b5e-a6a0-1054f1bbc274,";
    const std::string doc =
        DocFile(kDocGuid, "Заказ",
                "," + tables + "1," + TabularSection("00000000-0000-4000-8000-00000000000a", "Ранний") + "}," + tables +
                    "2," + TabularSection("00000000-0000-4000-8000-00000000000b", "Первая") + "," +
                    TabularSection("00000000-0000-4000-8000-00000000000c", "Вторая") + "," +
                    TabularSection("00000000-0000-4000-8000-00000000000d", "Третья") + "}");
    ConfigFiles files = ConfigBuilder().Add(ConfigKind::Documents, {"Заказ", kDocGuid}).Build();
    // Only the document's file is replaced. The main file still lists the same GUID, so the
    // catalogue reaches the handmade text by the usual way.
    files.files[kDocGuid] = fixtures::WithBom(doc);
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);

    const TMetaDoc& d = m->Documents().Items(0);
    ASSERT_TRUE(d.TabularSections);
    ASSERT_EQ(d.TabularSections->Count(), 3u); // the count says 2
    EXPECT_EQ(d.TabularSections->Items(2).Name, "Третья");
    // Lookups ignore letter case, so the capital A is not the reason for the empty answer: the
    // section of the first node was not registered.
    EXPECT_EQ(m->GetOwnerPath("00000000-0000-4000-8000-00000000000A"), ""); // replaced node
    EXPECT_EQ(DisplayName(*m, "00000000-0000-4000-8000-00000000000d"), "Документы.Заказ.ТабличныеЧасти.Третья");
}

TEST(Catalogue, DocumentWithoutTabularNodeRegistersOnlyItself) {
    ConfigFiles files = ConfigBuilder().Add(ConfigKind::Documents, {"Заказ", kDocGuid}).Build();
    files.files[kDocGuid] = fixtures::WithBom(DocFile(kDocGuid, "Заказ", ""));
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);
    // With no tabular node the pointer stays null, unlike a node that is present but empty, which
    // gives a list of length 0. Code that walks the sections has to allow for both.
    EXPECT_FALSE(m->Documents().Items(0).TabularSections);
    // The document and the configuration itself.
    EXPECT_EQ(m->RegisteredCount(), 2u);
    EXPECT_EQ(DisplayName(*m, kDocGuid), "Документы.Заказ");
}

TEST(Catalogue, ConstantNameOneLevelDeeperOnlyWhenTheNodeIsShort) {
    ConfigObject deep{"НазваниеОрганизации", "f520b784-5e71-448a-b5bc-9b5b66776a4c"};
    ConfigObject flat{"ОсновнаяВалюта", "84f80a64-5128-4739-9cdc-356cde16368d"};
    // Only this constant turns the deeper layout off, so the two files differ in shape while the
    // same reader must find both names. A reader that went one level down in both cases, or in
    // neither, would lose one of them.
    flat.deepConstantName = false;
    const ConfigFiles files = ConfigBuilder().Add(ConfigKind::Constants, deep).Add(ConfigKind::Constants, flat).Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);
    ASSERT_EQ(m->Constants().Count(), 2u);
    EXPECT_EQ(m->Constants().Items(0).Name, "НазваниеОрганизации");
    EXPECT_EQ(m->Constants().Items(1).Name, "ОсновнаяВалюта");
    EXPECT_EQ(DisplayName(*m, deep.guid), "Константы.НазваниеОрганизации");
}

// Forms and templates have files of their own, which are read for their names, yet their GUIDs are
// left out of the lookup lists. They can be reached only through the chart that owns them.
TEST(Catalogue, ChartFormsAndTemplatesAreReadButNotRegistered) {
    ConfigObject chart{"СвойстваНоменклатуры", "d1913998-87a3-453e-ae2f-1c38bf699f2b"};
    chart.forms = {{"ФормаЭлемента", "00cc62f7-2942-4ee2-be45-59137abf7499"}, {"ФормаСписка"}};
    chart.templates = {{"Печать", "499a226c-675a-41f8-bb65-636049258839"}};
    const ConfigFiles files =
        ConfigBuilder().Add(ConfigKind::ChPlans, chart).Add(ConfigKind::ChPlans, {"Пустой"}).Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);

    const TMetaChPlan& c = m->ChPlans().Items(0);
    ASSERT_TRUE(c.Forms);
    ASSERT_EQ(c.Forms->size(), 2u);
    EXPECT_EQ((*c.Forms)[0].Guid, "00CC62F7-2942-4EE2-BE45-59137ABF7499");
    EXPECT_EQ((*c.Forms)[0].Name, "ФормаЭлемента");
    ASSERT_TRUE(c.Templates);
    ASSERT_EQ(c.Templates->size(), 1u);
    EXPECT_EQ((*c.Templates)[0].Name, "Печать");
    // An unregistered GUID gives an empty owner and no error. The read count below shows that the
    // form's file was opened all the same, so the empty answer does not come from skipping it.
    EXPECT_EQ(m->GetOwnerPath("00cc62f7-2942-4ee2-be45-59137abf7499"), "");
    EXPECT_EQ(m->GetOwnerPath("499a226c-675a-41f8-bb65-636049258839"), "");
    EXPECT_EQ(DisplayName(*m, chart.guid), "ПланыВидовХарактеристик.СвойстваНоменклатуры");
    EXPECT_EQ(source.Reads("00cc62f7-2942-4ee2-be45-59137abf7499"), 1);
    // Forms and templates nodes with no files give empty lists.
    const TMetaChPlan& empty = m->ChPlans().Items(1);
    ASSERT_TRUE(empty.Forms);
    EXPECT_TRUE(empty.Forms->empty());
}

TEST(Catalogue, CalculationRegisterRegistersItsRecalculations) {
    const ConfigFiles files = ConfigBuilder().Add(ConfigKind::CalcRegs, {"Начисления"}).Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);
    ASSERT_EQ(m->CalcRegisters().Count(), 1u);
    // Taken by non-const reference because the test adds a recalculation by hand: construction
    // leaves the list empty, and RegisterNames would have nothing but the register to enter.
    TMetaCalcRegistry& reg = m->CalcRegisters().Items(0);
    EXPECT_TRUE(reg.Recalculations.empty()); // the files do not say where they are

    reg.Recalculations.push_back({"R1", "Основной"});
    // The owners list takes its rule for duplicates from the names list, so both treat a repeated
    // GUID in the same way.
    THashedStringList names(THashedStringList::TDuplicates::LastSorted), owners(names.Rule());
    reg.RegisterNames(names, owners);
    // Entered as "R1" and found as "r1". The names list holds the path below the kind, here
    // register, Перерасчеты and recalculation, while the owners list holds the kind alone.
    EXPECT_EQ(names.Value("r1"), "Начисления.Перерасчеты.Основной");
    EXPECT_EQ(owners.Value("r1"), "РегистрыРасчета");
    EXPECT_EQ(names.Value(reg.Guid), "Начисления");
}

TEST(Catalogue, GuidsOfAnyCaseFindTheLowerCaseFiles) {
    // The platform writes every GUID in lower case; the catalogue's own are upper.
    const ConfigFiles files = ConfigBuilder().Add(ConfigKind::Catalogs, {"Склады", kRefGuid}).Build();
    // Guards the premise of the test: the main file must really hold the GUID in lower case, after
    // a count of 1. Without this check, a builder that wrote upper case would make the read count
    // at the end test something else.
    ASSERT_NE(files.MainText().find("cf4abea6-37b2-11d4-940f-008048da11f9,1," + kRefGuid), std::string::npos);
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);
    for (const std::string& g : {kRefGuid, Upper(kRefGuid), std::string("253F0AC8-d603-4413-B0AB-ec6aeb98bf6e")}) {
        EXPECT_EQ(m->GetOwnerPath(g), "Справочники") << g;
        EXPECT_EQ(m->GetLocalName(g), "Склады") << g;
    }
    EXPECT_EQ(m->Catalogs().Items(0).Guid, Upper(kRefGuid));
    // The file is asked for under the name the section writes.
    EXPECT_EQ(source.Reads(kRefGuid), 1);
}

TEST(Catalogue, GroupAndSectionGuidsInUpperCaseAreFoundToo) {
    ConfigFiles files = ConfigBuilder().Add(ConfigKind::Documents, {"Заказ", kDocGuid}).Build();
    // Only the GUIDs that mark the group and the section change case. The document's own GUID
    // stays in lower case, because its file is fetched by exactly that name.
    std::string main =
        Replaced(files.MainText(), "9fcd25a0-4822-11d4-9414-008048da11f9", "9FCD25A0-4822-11D4-9414-008048DA11F9");
    main = Replaced(main, kDocSection, Upper(kDocSection));
    MapFileSource source(files.files);
    EXPECT_EQ(DisplayName(*MakeManager(main, source), kDocGuid), "Документы.Заказ");
}

// Names and owners are two separate lists, and each settles a duplicate for itself. One GUID can
// therefore answer with the name of one object and the kind of another, as it does here.
TEST(Catalogue, DuplicateGuidsAnswerWithTheLineThatSortsLastInEachList) {
    // Same GUID in two cases: two files, one object key.
    const ConfigFiles files = ConfigBuilder()
                                  .Add(ConfigKind::Documents, {"Яблоки", kDocGuid})
                                  .Add(ConfigKind::Catalogs, {"Товары", Upper(kDocGuid)})
                                  .Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);
    // Names: "Яблоки" (the document, added first) sorts after "Товары";
    // Owners: "Справочники" (the catalog) sorts after "Документы".
    EXPECT_EQ(m->GetLocalName(kDocGuid), "Яблоки");
    EXPECT_EQ(m->GetOwnerPath(kDocGuid), "Справочники");
}

TEST(Catalogue, EmptyNameFallsBackToTheGuidAsPassed) {
    const ConfigFiles files = ConfigBuilder().Add(ConfigKind::Enums, {"", kRefGuid}).Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);
    EXPECT_EQ(m->List(TMetaKind::Enums).Items(0).Name, "");
    EXPECT_EQ(m->Names().Value(kRefGuid), ""); // still registered
    // The fallback returns the caller's own spelling. The stored GUID is upper case, so a result
    // taken from the object would not equal the lower-case kRefGuid.
    EXPECT_EQ(m->GetLocalName(kRefGuid), kRefGuid);
    EXPECT_EQ(DisplayName(*m, kRefGuid), "Перечисления." + kRefGuid);
}

TEST(Catalogue, ConfigurationLines) {
    const ConfigFiles files = ConfigBuilder().ConfigGuid("d2a791cb-97e5-461c-8941-db6a12b6da5b").Build();
    MapFileSource source(files.files);
    const auto m = MakeManager(files, source);
    // Unlike the GUIDs of objects, the configuration's is not turned to upper case. Looking it up
    // works in either case, as the next check shows.
    EXPECT_EQ(m->ConfigGuid(), "d2a791cb-97e5-461c-8941-db6a12b6da5b"); // as written
    EXPECT_EQ(DisplayName(*m, "D2A791CB-97E5-461C-8941-DB6A12B6DA5B"),
              "Конфигурация.Конфигурация.МодульВнешнегоСоединения");
    EXPECT_EQ(m->RegisteredCount(), 1u);
}

TEST(Catalogue, NoConfigurationGroupMeansNoConfigurationLines) {
    const ConfigFiles files = ConfigBuilder().Add(ConfigKind::Catalogs, {"Склады", kRefGuid}).Build();
    // The last digit of the group's GUID goes from 7 to 8, so the text still parses and the group
    // is simply not recognised. That is no error, unlike a recognised group with a broken inside.
    const std::string main =
        Replaced(files.MainText(), "{9cd510cd-abfc-11d4-9434-004095e12fc7,", "{9cd510cd-abfc-11d4-9434-004095e12fc8,");
    MapFileSource source(files.files);
    const auto m = MakeManager(main, source);
    EXPECT_EQ(m->ConfigGuid(), "");
    EXPECT_EQ(m->RegisteredCount(), 1u);
    // A display name is the owner path, a dot and the local name. For an unknown GUID the owner is
    // empty and the local name falls back to the GUID, which leaves the leading dot.
    EXPECT_EQ(DisplayName(*m, files.configGuid), "." + files.configGuid);
}

TEST(Catalogue, TopNodeWithoutChildrenGivesAnEmptyCatalogue) {
    MapFileSource source;
    // The top node has the two fields 2 and 6 but no child groups, so there is no group to search
    // for sections. The source is empty too: any request for a file would have nothing to return.
    const auto m = MakeManager("\xEF\xBB\xBF{2,6}", source);
    for (const auto& [key, count] : m->KindCounts()) EXPECT_EQ(count, 0u) << key;
    EXPECT_EQ(m->ConfigGuid(), "");
    EXPECT_EQ(m->RegisteredCount(), 0u);
    EXPECT_EQ(m->GetOwnerPath(kDocGuid), "");
    EXPECT_EQ(m->GetLocalName(kDocGuid), kDocGuid);
    EXPECT_TRUE(source.AllReads().empty());
}

TEST(Catalogue, EveryObjectFileIsReadOnce) {
    ConfigObject doc{"Заказ", kDocGuid};
    doc.tabularSections = {{"Товары"}};
    ConfigObject chart{"Свойства"};
    chart.forms = {{"Форма"}};
    const ConfigFiles files = ConfigBuilder()
                                  .Add(ConfigKind::Documents, doc)
                                  .Add(ConfigKind::Catalogs, {"Склады", kRefGuid})
                                  .Add(ConfigKind::ChPlans, chart)
                                  .Add(ConfigKind::Constants, {"Валюта"})
                                  .Build();
    MapFileSource source(files.files);
    // The manager is dropped at once, so the reads counted below all come from construction and
    // none from a later lookup.
    MakeManager(files, source);
    std::map<std::string, int> expected;
    // The main file is left out because its text is handed to MakeManager directly and not fetched
    // from the source. Comparing whole maps catches a file read twice, a file not read and a file
    // that should not have been asked for.
    for (const auto& [name, bytes] : files.files)
        if (name != "root" && name != files.mainFileName) expected[name] = 1;
    EXPECT_EQ(source.AllReads(), expected);
}

TEST(Catalogue, SectionCountRules) {
    const ConfigFiles files = ConfigBuilder()
                                  .Add(ConfigKind::Documents, {"Первый", kDocGuid})
                                  .Add(ConfigKind::Documents, {"Второй", "aaaaaaaa-0000-4000-8000-000000000002"})
                                  .Build();
    // Must match what the builder writes, character for character: the section's GUID, the count
    // 2, then both file names in the order they were added.
    const std::string section = kDocSection + ",2," + kDocGuid + ",aaaaaaaa-0000-4000-8000-000000000002";
    {
        // A count of 0 reads nothing, whatever names follow.
        MapFileSource source(files.files);
        // One name still follows the 0, so it is the count that stops the reading and not the end
        // of the list.
        const auto m = MakeManager(Replaced(files.MainText(), section, kDocSection + ",0," + kDocGuid), source);
        EXPECT_EQ(m->Documents().Count(), 0u);
        EXPECT_EQ(source.Reads(kDocGuid), 0);
    }
    {
        // More names than the count: only the first ones are read.
        MapFileSource source(files.files);
        // With a count of 1 and two names the second is passed over without an error. The
        // opposite, a count larger than the number of names, fails the whole catalogue and is
        // among the failure cases below.
        const auto m = MakeManager(Replaced(files.MainText(), section,
                                            kDocSection + ",1," + kDocGuid + ",aaaaaaaa-0000-4000-8000-000000000002"),
                                   source);
        ASSERT_EQ(m->Documents().Count(), 1u);
        EXPECT_EQ(source.Reads("aaaaaaaa-0000-4000-8000-000000000002"), 0);
    }
}

// The search for a group stops at the first match. The real group still follows and still lists
// the document, but it is not looked at, so the catalogue comes out without documents and without
// an error.
TEST(Catalogue, OnlyTheFirstGroupWithTheGuidIsExamined) {
    const ConfigFiles files = ConfigBuilder().Add(ConfigKind::Documents, {"Заказ", kDocGuid}).Build();
    // An earlier main group whose section list lacks the documents section.
    const std::string main =
        Replaced(files.MainText(), "{9cd510cd-abfc-11d4-9434-004095e12fc7,",
                 "{9fcd25a0-4822-11d4-9414-008048da11f9,{6,{1,{0},1,{bc587f20-35d9-11d6-a3c7-0050bae0a776,0}}}},\r\n"
                 "{9cd510cd-abfc-11d4-9434-004095e12fc7,");
    MapFileSource source(files.files);
    const auto m = MakeManager(main, source);
    EXPECT_EQ(m->Documents().Count(), 0u);
    EXPECT_EQ(source.Reads(kDocGuid), 0);
}

// Each way a configuration fails the whole catalogue, from valid files with
// one change.
struct FailureCase {
    const char* what;
    // The main file goes by the word "main" because its real name is known only once the builder
    // has run.
    const char* file;     // "main" or an object's GUID
    std::string from, to; // from empty: the file is removed; "*": its whole text becomes to
};

// GoogleTest finds this by the parameter's type and prints the description; otherwise it would
// show a failing case as the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.what; }

class CatalogueFailures : public ::testing::TestWithParam<FailureCase> {};

const std::string kConfig = "d2a791cb-97e5-461c-8941-db6a12b6da5b";
// The file column of the table below spells out the GUIDs of the chart, form, template, constant
// and document again as literals. A change here has to be made there too, or a case would edit a
// file that the catalogue does not read.
const std::string kChart = "d1913998-87a3-453e-ae2f-1c38bf699f2b";
const std::string kForm = "00cc62f7-2942-4ee2-be45-59137abf7499";
const std::string kTemplate = "499a226c-675a-41f8-bb65-636049258839";
const std::string kConst = "84f80a64-5128-4739-9cdc-356cde16368d";
const std::string kSection = "3956847c-4f84-44cd-b2ac-1a7a7d18a690";
// Begins with the brace and ends with the comma, so a case can put a whole group in front of it
// and then write this text back unchanged.
const std::string kConfigGroup = "{9cd510cd-abfc-11d4-9434-004095e12fc7,";

TEST_P(CatalogueFailures, ConstructionFails) {
    const FailureCase& c = GetParam();
    ConfigObject doc{"Заказ", kDocGuid};
    doc.tabularSections = {{"Товары", kSection}};
    ConfigObject chart{"Свойства", kChart};
    chart.forms = {{"Форма", kForm}};
    chart.templates = {{"Макет", kTemplate}};
    ConfigFiles files = ConfigBuilder()
                            .ConfigGuid(kConfig)
                            .Add(ConfigKind::Documents, doc)
                            .Add(ConfigKind::ChPlans, chart)
                            .Add(ConfigKind::Constants, {"Валюта", kConst})
                            .Build();
    {
        // The files as built make a catalogue.
        MapFileSource source(files.files);
        // Without this check a mistake in the shared files would make each case below pass for the
        // wrong reason.
        ASSERT_NO_THROW(MakeManager(files, source));
    }
    // Made into a std::string first, because comparing two const char pointers with == would
    // compare addresses and not the text.
    const std::string name = std::string(c.file) == "main" ? files.mainFileName : c.file;
    // The order of the branches matters: an empty search text means removal and "*" means the
    // whole file, so both are settled before Replaced is given a text to look for.
    if (c.from.empty())
        files.files.erase(name);
    else if (c.from == "*")
        files.files[name] = fixtures::TextBytes(c.to);
    else
        files.files[name] = fixtures::TextBytes(Replaced(files.Text(name), c.from, c.to));
    MapFileSource source(files.files);
    // When the case has removed the main file there is no text to ask for, and an empty one stands
    // in for it.
    const std::string main = files.files.count(files.mainFileName) ? files.MainText() : std::string();
    // The type is left open because the cases fail at different stages, from the parser to a
    // missing child node. The test after the table checks particular types.
    EXPECT_ANY_THROW(MakeManager(main, source)) << c.what;
}

// The search texts hold the builder's own line breaks, so they must follow any change in its
// layout. "abc" and "}{1}" fail at different points: the first parses as one open group with no
// name node, the second is refused by the parser. For "fewer than three fields", the text from the
// brace after the GUID to the end of the name node becomes "}}", which leaves {1,{0,0,GUID}}: two
// fields and no name.
INSTANTIATE_TEST_SUITE_P(
    Failures, CatalogueFailures,
    ::testing::Values(
        FailureCase{"object file missing", "d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5", "", ""},
        FailureCase{"form file missing", "00cc62f7-2942-4ee2-be45-59137abf7499", "", ""},
        FailureCase{"template file missing", "499a226c-675a-41f8-bb65-636049258839", "", ""},
        FailureCase{"main file empty", "main", "", ""},
        FailureCase{"object file empty", "d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5", "*", ""},
        FailureCase{"object file that is no brace text", "d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5", "*", "abc"},
        FailureCase{"unparsable object file", "d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5", "*", "}{1}"},
        FailureCase{"unparsable main file", "main", "{2,", "}{2,"},
        FailureCase{"count that is not decimal", "main", kDocSection + ",1,", kDocSection + ",1A,"},
        FailureCase{"count that is a word", "main", kDocSection + ",1,", kDocSection + ",one,"},
        FailureCase{"fewer files than the count", "main", kDocSection + ",1,", kDocSection + ",2,"},
        FailureCase{"section without a count", "main", kDocSection + ",1," + kDocGuid, kDocSection},
        FailureCase{"first main group without its section list", "main", kConfigGroup,
                    "{9fcd25a0-4822-11d4-9414-008048da11f9,{6}},\r\n" + kConfigGroup},
        FailureCase{"first accounting group without its section list", "main", kConfigGroup,
                    "{e3687481-0a87-462c-a166-9f34594f9bba},\r\n" + kConfigGroup},
        FailureCase{"configuration path too short", "main",
                    "{0,0," + kConfig + "},\"Конфигурация\",\r\n{1,\"ru\",\"Конфигурация\"}", "0,\"Конфигурация\",0"},
        FailureCase{"configuration GUID node with two fields", "main", "{0,0," + kConfig + "}", "{0," + kConfig + "}"},
        FailureCase{"object file without its name node", "d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5",
                    "{0,\r\n{1,\r\n{0,0," + kDocGuid + "},\"Заказ\",\r\n{1,\"ru\",\"Заказ\"},\"\",0,0}\r\n}", "{0}"},
        FailureCase{"name node with fewer than three fields", "d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5",
                    "},\"Заказ\",\r\n{1,\"ru\",\"Заказ\"},\"\",0,0}", "}}"},
        FailureCase{"tabular count that is not decimal", "d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5",
                    "21c53e09-8950-4b5e-a6a0-1054f1bbc274,1", "21c53e09-8950-4b5e-a6a0-1054f1bbc274,x"},
        FailureCase{"tabular section without its GUID node", "d0841dbf-d67b-4bbf-b6ea-127e2dfca0d5",
                    "{0,0," + kSection + "},\"Товары\",\r\n{1,\"ru\",\"Товары\"}", "0,\"Товары\",0"},
        FailureCase{"constant without the deeper node", "84f80a64-5128-4739-9cdc-356cde16368d",
                    "{2,\r\n{1,\r\n{0,0," + kConst + "},\"Валюта\",\r\n{1,\"ru\",\"Валюта\"},\"\",0,0},", "{2,"},
        FailureCase{"forms that name fewer files than their count", "d1913998-87a3-453e-ae2f-1c38bf699f2b",
                    "eb2b78a8-40a6-4b7e-b1b3-6ca9966cbc94,1,", "eb2b78a8-40a6-4b7e-b1b3-6ca9966cbc94,2,"},
        FailureCase{"form file without its name node", "00cc62f7-2942-4ee2-be45-59137abf7499", "*", "{1,{0,{12}},0}"}));

TEST(Catalogue, FailuresCarryTheirMessages) {
    ConfigFiles files = ConfigBuilder().Add(ConfigKind::Catalogs, {"Склады", kRefGuid}).Build();
    {
        MapFileSource source(files.files);
        // The main file still lists the catalog, so construction gets as far as asking for its
        // file. The message has to name the GUID, or nobody could tell which file is absent.
        source.Files().erase(kRefGuid);
        try {
            MakeManager(files, source);
            ADD_FAILURE() << "no error";
        } catch (const EMetaError& e) {
            EXPECT_NE(std::string(e.what()).find(kRefGuid), std::string::npos) << e.what();
        }
    }
    {
        MapFileSource source;
        // An empty main text is reported as an error of the catalogue itself, before any object is
        // looked for.
        EXPECT_THROW(MakeManager("", source), EMetaError);
    }
    {
        // The kind lists are built by then; the configuration GUID node is missing.
        MapFileSource source(files.files);
        // The nested GUID node gives way to plain fields, so the path to it leads to a child that
        // does not exist. Asking for such a child throws EInvalidOperation, not EMetaError.
        const std::string main = Replaced(
            files.MainText(), "{0,0," + files.configGuid + "},\"Конфигурация\",\r\n{1,\"ru\",\"Конфигурация\"}",
            "0,\"Конфигурация\",0");
        EXPECT_THROW(MakeManager(main, source), EInvalidOperation);
        // One read of the catalog's file shows that the failure came after the objects were
        // loaded. Work already done does not save the catalogue: the constructor still throws and
        // no manager is returned.
        EXPECT_EQ(source.Reads(kRefGuid), 1);
    }
}

} // namespace
} // namespace morvane
