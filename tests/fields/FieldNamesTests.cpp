// Attribute names of table fields: the name rules, the field numbers of the
// list of names, and the names an object's file defines.
#include <gtest/gtest.h>

#include "meta/AttributeNames.h"
#include "analysis/fields/FieldNames.h"
#include "meta/FieldNumbers.h"
#include "meta/HashedStringList.h"
#include "parser/MetaParser.h"

using namespace morvane;

// The name rules: case, the suffixes of composite and typed fields, numbered
// fields and the list of names (the standard fields in tables:
// StandardFieldsTests.cpp).
TEST(FieldNames, Rules) {
    // Resolves two numbers and answers an empty string for the rest, which is how _FLD99 and
    // _TURNOVER99 below end up without a name.
    const TFieldNumberName byNumber = [](uint32_t n) -> std::string {
        if (n == 41) return "Описание";
        if (n == 20) return "Количество";
        return {};
    };
    // The digits are treated in three ways: 52 in _LINENO52 is dropped without a lookup, 1 in
    // _VALUE1_TYPE stays in the result, and 41 in _FLD41 goes through byNumber. An underscore also
    // decides: _Fld41RRef gets the plain name, while _FLD41_RRREF is one part of a composite field
    // and gets a suffix in brackets.
    const std::pair<const char*, const char*> cases[] = {
        {"_IDRREF", "Ссылка"},
        {"_IDRRef", "Ссылка"},
        {"_RECORDERRREF", "Регистратор"},
        {"_RecorderTRef", "Регистратор (вид ссылки)"},
        {"_RECORDER_TYPE", "Регистратор (тип)"},
        {"_LINENO52", "НомерСтроки"},
        {"_DOCUMENT47_IDRREF", "Ссылка"},
        {"_Reference13_IDRRef", "Ссылка"},
        {"_ACCOUNTDTRREF", "СчетДт"},
        {"_VALUE1_TYPE", "Субконто1 (тип)"},
        {"_FLD41", "Описание"},
        {"_Fld41RRef", "Описание"},
        {"_FLD41_TYPE", "Описание (тип)"},
        {"_FLD41_L", "Описание (булево)"},
        {"_FLD41_N", "Описание (число)"},
        {"_FLD41_S", "Описание (строка)"},
        {"_FLD41_T", "Описание (дата)"},
        {"_FLD41_B", "Описание (двоичные данные)"},
        {"_FLD41_RTREF", "Описание (вид ссылки)"},
        {"_FLD41_RRREF", "Описание (ссылка)"},
        {"_FLD20DT", "Количество Дт"},
        {"_FLD20CTRREF", "Количество Кт"},
        {"_TURNOVERDT20", "Количество (оборот Дт)"},
        {"_TURNOVER20", "Количество (оборот)"},
        {"_FLD99", ""},
        {"_TURNOVER99", ""},
        {"_SPLITTER", ""},
        {"BINARYDATA", ""},
        {"_FLD", ""},
        {"", ""},
    };
    for (const auto& [field, want] : cases) EXPECT_EQ(AttributeName(field, byNumber), want) << field;
    // With an empty resolver a numbered field has no name, and the call must not fail.
    EXPECT_EQ(AttributeName("_FLD41", {}), "");
}

TEST(FieldNames, FieldNumbersOfTheListOfNames) {
    // Seven entries, of which two may survive. The others have another kind name, a negative
    // number, a letter after the digit (4x must not pass as 4) or a malformed GUID. The byte order
    // mark, the mixed line ends and the lack of a comma after entry 42 must not stop the reading.
    const std::string text = "\xEF\xBB\xBF{54,\r\n{51,\r\n"
                             "{00000000-0000-0000-0000-000000000000,\"UsersWorkHistory\",1},\r\n"
                             "{4f1a4392-38c4-4665-b97f-68517698d8bf,\"Fld\",41},\r\n"
                             "{873B17EF-9869-4A5B-B3FA-E165A1459C58,\"Fld\",42}\r\n"
                             "{873b17ef-9869-4a5b-b3fa-e165a1459c58,\"Fld\",-3},\r\n"
                             "{873b17ef-9869-4a5b-b3fa-e165a1459c58,\"Fld\",4x},\r\n"
                             "{190a9e75-c4c2-4bda-baab-77c89eee1747,\"LineNo\",30},\n"
                             "{not-a-guid,\"Fld\",5}}";
    const TFieldNumbers n = ParseFieldNumbers(text);
    // Fatal, because at() below throws on a missing key.
    ASSERT_EQ(n.size(), 2u);
    // Written in lower case in the text, so the parser turns GUIDs into capitals.
    EXPECT_EQ(n.at(41), "4F1A4392-38C4-4665-B97F-68517698D8BF");
    EXPECT_EQ(n.at(42), "873B17EF-9869-4A5B-B3FA-E165A1459C58");
}

TEST(FieldNames, NamesAnObjectFileDefinesInBothForms) {
    // An 8.3.8 catalog with one attribute; an older constant's own name.
    const char* files[] = {
        "{1,{0,{3,{1,0,8bf8b07a-f231-4577-8a15-f122d49b5d44},\"Номенклатура\",{1,\"ru\",\"Товары\"},\"\",0}},"
        "{cf4abea7-37b2-11d4-940f-008048da11f9,1,{{5,{27,{2,{3,{1,0,4f1a4392-38c4-4665-b97f-68517698d8bf},"
        "\"ОписаниеТовара\",{1,\"ru\",\"Описание\"},\"\",0}}}}}}}",
        "{1,{14,{27,{2,{1,{0,0,f520b784-5e71-448a-b5bc-9b5b66776a4c},\"НазваниеОрганизации\",{1,\"ru\",\"\"},0"
        "}}}},{2,{0,0,00000000-0000-0000-0000-00000000000},\"короткий GUID\"},{3,{2,0,1f1a4392-38c4-4665-b97f-"
        "68517698d8bf},\"не имя\"}}",
    };
    THashedStringList out(THashedStringList::TDuplicates::LastAdded);
    // Only the parts the list of names numbers are kept: not the catalog itself here.
    TGuidSet wanted;
    for (const char* g : {"4F1A4392-38C4-4665-B97F-68517698D8BF", "f520b784-5e71-448a-b5bc-9b5b66776a4c",
                          "1F1A4392-38C4-4665-B97F-68517698D8BF", "not a GUID"})
        wanted.Insert(g);
    // The text that is no GUID is refused, so four inserts leave three entries.
    EXPECT_EQ(wanted.Size(), 3u);
    for (const char* text : files) {
        TMetaStringTree tree;
        tree.Parse(text);
        CollectAttributeNames(tree, {&wanted, &out});
    }
    // Three GUIDs are wanted and all three occur in the files, but the one starting with 1F1A4392
    // has 2,0 before it, where the two that count as names have 1,0 and 0,0.
    EXPECT_EQ(out.Count(), 2u);
    // This GUID does stand before a name in the first file but was not wanted; a missing key reads
    // as an empty string.
    EXPECT_EQ(out.Value("8BF8B07A-F231-4577-8A15-F122D49B5D44"), "");
    // Nothing wanted, nothing kept.
    THashedStringList none(THashedStringList::TDuplicates::LastAdded);
    const TGuidSet nothing;
    TMetaStringTree tree;
    tree.Parse(files[0]);
    CollectAttributeNames(tree, {&nothing, &none});
    EXPECT_EQ(none.Count(), 0u);
    // The set got this GUID in capitals and the lookup uses lower case; the next line does the
    // reverse. Letter case must not matter at either step.
    EXPECT_EQ(out.Value("4f1a4392-38c4-4665-b97f-68517698d8bf"), "ОписаниеТовара");
    EXPECT_EQ(out.Value("F520B784-5E71-448A-B5BC-9B5B66776A4C"), "НазваниеОрганизации");
}
