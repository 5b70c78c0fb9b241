// Table descriptions, sound and damaged, read in place as the tables read
// them and through the tree: the same name, fields, files, record lock and
// error message, byte for byte, and the figures each case must give.
#include <gtest/gtest.h>

#include <string>

#include "fuzz/DescriptionOracle.h"

namespace morvane::robust {
namespace {

struct DescriptionCase {
    const char* what;
    std::string text; // as stored: the closing brace the platform leaves off is added
    std::string reading;
};

void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.what; }

// The reading of a description whose only group besides the name is "Files".
std::string NameAndFiles(const std::string& name, const char* files = "1,2,3") {
    return "name [" + name + "]\nfields 0\nfiles " + files + "\nrecordlock 0\n";
}

const std::string kBadBraces = "name []\nno fields\nfiles 0,0,0\nrecordlock 0\nerror Ошибка разбора метаданных\n";

class DescriptionCases : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(DescriptionCases, InPlaceAsByTheTree) {
    const DescriptionCase& c = GetParam();
    const std::string text = c.text + "}";
    EXPECT_EQ(fuzz::DescriptionInPlace(text), c.reading);
    EXPECT_EQ(fuzz::DescriptionByTree(text), c.reading);
}

const std::string kLong(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Texts, DescriptionCases,
    ::testing::Values(
        DescriptionCase{"an ordinary table",
                        "{\"_Reference12\",0,\n{\"Fields\",\n{\"_IDRRef\",\"B\",0,16,0,\"CS\"},\n"
                        "{\"_Version\",\"RV\",0,0,0,\"CS\"},\n{\"_Description\",\"NVC\",1,25,0,\"CI\"},\n"
                        "{\"_Fld13\",\"N\",0,15,2,\"CS\"},\n{\"_Fld14\",\"T\",1,0,0,\"CS\"}\n},\n"
                        "{\"Indexes\",{\"_IDR\",1,{\"_IDRRef\",16}}},\n{\"Recordlock\",\"1\"},\n"
                        "{\"Files\",118,119,120}\n",
                        "name [_Reference12]\nfields 5\n"
                        "  [_IDRRef] B - 16,0 CS size 16\n  [_Version] RV - 0,0 CS size 16\n"
                        "  [_Description] NVC null 25,0 - size 53\n  [_Fld13] N - 15,2 CS size 8\n"
                        "  [_Fld14] NT null 0,0 CS size 9\nfiles 118,119,120\nrecordlock 1\n"},
        DescriptionCase{"doubled quotes: reduced by the split, field names once more by Dequote",
                        R"({"A""B""",{"Fields",{"""F""","B",0,4,0,"CS"},{"G""H""","L",0,0,0,"CS"}},{"Files",1,2,3})",
                        "name [A\"B\"]\nfields 2\n  [F] B - 4,0 CS size 4\n  [G\"H\"] L - 0,0 CS size 1\n"
                        "files 1,2,3\nrecordlock 0\n"},
        DescriptionCase{"question marks read as spaces, control codes are dropped",
                        "{\"Та?б\r\nлица\t\",{\"Fields\",{\"По?ле\x01\",\"B\",0,4,0,\"CS\"}},{\"Files\",1,2,3}",
                        "name [Та блица]\nfields 1\n  [По ле] B - 4,0 CS size 4\nfiles 1,2,3\nrecordlock 0\n"},
        DescriptionCase{"Cyrillic and four-byte characters are kept",
                        "{\"Таблица\xF0\x9F\x98\x80\",{\"Fields\",{\"Поле\xF0\x9F\x98\x80\",\"NVC\",0,10,0,\"CS\"}},"
                        "{\"Files\",4,5,6}",
                        "name [Таблица\xF0\x9F\x98\x80]\nfields 1\n  [Поле\xF0\x9F\x98\x80] NVC - 10,0 CS size 22\n"
                        "files 4,5,6\nrecordlock 0\n"},
        DescriptionCase{"a byte-order mark and broken sequences are kept as stored",
                        "\xEF\xBB\xBF{\"T\xFF\xD0\",{\"Fields\",{\"F\xE2\x82\",\"B\",0,4,0,\"CS\"}},{\"Files\",1,2,3}",
                        "name [\xEF\xBB\xBF\"T\xFF\xD0\",,]\nfields 1\n  [F\xE2\x82] B - 4,0 CS size 4\n"
                        "files 1,2,3\nrecordlock 0\n"},
        DescriptionCase{"braces and commas inside quotes are text",
                        R"({"a{b},}c",{"Fields",{"{F}","B",0,4,0,"CS"}},{"Files",1,2,3})",
                        "name [a{b},}c]\nfields 1\n  [{F}] B - 4,0 CS size 4\nfiles 1,2,3\nrecordlock 0\n"},
        DescriptionCase{"an empty description", "", kBadBraces},
        DescriptionCase{"a closing brace before the first one", R"(}{"T")", kBadBraces},
        DescriptionCase{"text after the last brace", R"({"T",{"Files",1,2,3}}x)", kBadBraces},
        DescriptionCase{"a closing brace after the last one", R"({"T"}})", kBadBraces},
        DescriptionCase{"the last character begins no group", R"({"T",{"Files",1,2,3})", NameAndFiles("T")},
        DescriptionCase{"a second top-level group is not read", R"({"T",{"Files",1,2,3}}{"U",{"Files",7,8,9})",
                        NameAndFiles("T")},
        DescriptionCase{"a field length that is no number",
                        R"({"T",{"Fields",{"A","B",0,16,0,"CS"},{"F","B",0,x1,0,"CS"}},{"Files",1,2,3})",
                        "name [T]\nno fields\nfiles 0,0,0\nrecordlock 0\nerror 'x1' is not a valid integer value\n"},
        DescriptionCase{"a field length beyond 32 bits",
                        R"({"T",{"Fields",{"F","B",0,4294967296,0,"CS"}},{"Files",1,2,3})",
                        "name [T]\nno fields\nfiles 0,0,0\nrecordlock 0\n"
                        "error '4294967296' is not a valid integer value\n"},
        DescriptionCase{"a field the splitter refuses", R"({"T",{"Fields",{"F" ,"B",0,4,0,"CS"}},{"Files",1,2,3})",
                        "name [T]\nno fields\nfiles 0,0,0\nrecordlock 0\n"
                        "error Неверный символ в потоке: [ ] [\"F\" ,\"B\",0,4,0,\"CS\"]\n"},
        DescriptionCase{"a field of five items is an empty one",
                        R"({"T",{"Fields",{"F","B",0,4,0},{"G","B",0,4,0,"CS"}},{"Files",1,2,3})",
                        "name [T]\nfields 2\n  []  - 0,0 - size 0\n  [G] B - 4,0 CS size 4\nfiles 1,2,3\n"
                        "recordlock 0\n"},
        DescriptionCase{"a nested group in a field is cut out, its comma stays",
                        R"({"T",{"Fields",{"F","B",{x},0,4,0,"CS"}},{"Files",1,2,3})",
                        "name [T]\nfields 1\n  []  - 0,0 - size 0\nfiles 1,2,3\nrecordlock 0\n"},
        DescriptionCase{"Files with three items", R"({"T",{"Files",1,2},{"Recordlock","1"})",
                        "name [T]\nfields 0\nfiles 0,0,0\nrecordlock 1\n"},
        DescriptionCase{"Files with five items", R"({"T",{"Files",1,2,3,4},{"Recordlock","1"})",
                        "name [T]\nfields 0\nfiles 0,0,0\nrecordlock 1\n"},
        DescriptionCase{"quoted page numbers", R"({"T",{"Files","5","6","7"})", NameAndFiles("T", "5,6,7")},
        DescriptionCase{"a signed page number", R"({"T",{"Files","5",+6,"7"})",
                        NameAndFiles("T", "0,0,0") +
                            "error Неверный символ в потоке: [+] [\"Files\",\"5\",+6,\"7\"]\n"},
        DescriptionCase{"a bad blob number leaves the data page set", R"({"T",{"Files",5,x,7},{"Recordlock","1"})",
                        NameAndFiles("T", "5,0,0") + "error 'x' is not a valid integer value\n"},
        DescriptionCase{"a negative page number", R"({"T",{"Files",5,-6,7})",
                        NameAndFiles("T", "0,0,0") + "error Неверный символ в потоке: [-] [\"Files\",5,-6,7]\n"},
        DescriptionCase{"a Files entry the splitter refuses stops before the record lock",
                        R"({"T",{"Files",5,6, 7},{"Recordlock","1"})",
                        NameAndFiles("T", "0,0,0") + "error Неверный символ в потоке: [ ] [\"Files\",5,6, 7]\n"},
        DescriptionCase{"a record lock other than 1", R"({"T",{"Recordlock","2"},{"Files",1,2,3})", NameAndFiles("T")},
        DescriptionCase{"a record lock of three items", R"({"T",{"Recordlock","1",0},{"Files",1,2,3})",
                        NameAndFiles("T")},
        DescriptionCase{"the first group of each word counts, a longer word none",
                        R"({"T",{"FilesX",9,9,9},{"Files",1,2,3},{"Files",4,5,6},{"Fields",{"A","L",0,0,0,"CS"}},)"
                        R"({"Fields",{"B","L",0,0,0,"CS"},{"C","L",0,0,0,"CS"}},{"Recordlock","1"},{"Recordlock","0"})",
                        "name [T]\nfields 1\n  [A] L - 0,0 CS size 1\nfiles 1,2,3\nrecordlock 1\n"},
        DescriptionCase{"a nested group before the word: the word still begins the text",
                        R"({"T",{{"A","B",0,4,0,"CS"}"Fields",{"B","B",0,2,0,"CS"}},{{x}"Files",1,2,3})",
                        "name [T]\nfields 2\n  [A] B - 4,0 CS size 4\n  [B] B - 2,0 CS size 2\nfiles 1,2,3\n"
                        "recordlock 0\n"},
        DescriptionCase{"a table group left open has no name, its closed groups count",
                        R"({"T",{"Fields",{"A","B",0,4,0,"CS"}},{"Files",1,2,3},{"Recordlock","1")",
                        "name []\nfields 1\n  [A] B - 4,0 CS size 4\nfiles 1,2,3\nrecordlock 1\n"},
        DescriptionCase{"a Fields group left open has no text", R"({"T",{"Fields",{"A","B",0,4,0,"CS"},{"B","B",0,)",
                        "name []\nfields 0\nfiles 0,0,0\nrecordlock 0\n"},
        DescriptionCase{"a string left open takes the rest", R"({"T,{"Fields",{"A","B",0,4,0,"CS"}},{"Files",1,2,3})",
                        "name []\nfields 0\nfiles 0,0,0\nrecordlock 0\n"},
        DescriptionCase{"an empty quoted name: the whole text", R"({"",{"Files",1,2,3},9)", NameAndFiles("\"\",,9")},
        DescriptionCase{"an unquoted name: the whole text", R"({T,{"Files",1,2,3},9)", NameAndFiles("T,,9")},
        // Names are read from the first 256 bytes of the text when they end there.
        DescriptionCase{"a long name", "{\"" + kLong + "\",{\"Files\",1,2,3}", NameAndFiles(kLong)},
        DescriptionCase{"a doubled quote at the end of those bytes",
                        "{\"" + std::string(253, 'y') + "\"\"z\",{\"Files\",1,2,3}",
                        NameAndFiles(std::string(253, 'y') + "\"z")},
        DescriptionCase{"a doubled quote across their end", "{\"" + std::string(254, 'y') + "\"\"z\",{\"Files\",1,2,3}",
                        NameAndFiles(std::string(254, 'y') + "\"z")},
        DescriptionCase{"a name that closes at their end", "{\"" + std::string(254, 'y') + "\",{\"Files\",1,2,3}",
                        NameAndFiles(std::string(254, 'y'))},
        DescriptionCase{"a long unquoted group", "{T" + std::string(300, ',') + "{\"Files\",1,2,3}",
                        NameAndFiles("T" + std::string(300, ','))},
        DescriptionCase{"a long group with an empty name", "{\"\"" + std::string(300, ',') + "{\"Files\",1,2,3}",
                        NameAndFiles("\"\"" + std::string(300, ','))},
        DescriptionCase{"a long name never closed", "{\"" + kLong + "}",
                        "name []\nfields 0\nfiles 0,0,0\nrecordlock 0\n"}));

} // namespace
} // namespace morvane::robust
