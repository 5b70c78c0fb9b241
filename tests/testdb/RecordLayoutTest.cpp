// Field sizes, field places and record lengths, and the description text.
#include "testdb/DbWriter.h"
#include "tests/testdb/TestUtil.h"

#include <gtest/gtest.h>

namespace morvane::fixtures {
namespace {

struct SizeCase {
    const char* type;
    int length;
    bool nullable;
    uint32_t size;
};

TEST(FieldSize, EveryTypeCode) {
    const SizeCase cases[] = {
        {"B", 16, false, 16},  {"B", 16, true, 17},  {"L", 0, false, 1},  {"L", 0, true, 2},     {"N", 10, false, 6},
        {"N", 11, false, 6},   {"N", 10, true, 7},   {"N", 5, false, 3},  {"NC", 10, false, 20}, {"NVC", 25, false, 52},
        {"NVC", 25, true, 53}, {"RV", 0, false, 16}, {"NT", 0, false, 8}, {"T", 0, false, 8},    {"I", 0, true, 9},
        {"D", 0, false, 7},    {"DT", 0, false, 7},  {"C", 3, false, 6},  {"VC", 3, false, 8},   {"VB", 10, false, 12},
        {"nvc", 25, false, 0}, {"XX", 40, true, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldSize({"F", c.type, c.nullable, c.length, 0, true}), c.size)
            << c.type << " " << c.length << (c.nullable ? " nullable" : "");
}

struct PlaceCase {
    const char* what;
    std::vector<FieldDef> fields;
    bool recordLock;
    std::vector<uint32_t> offsets;
    uint32_t recordLength;
};

TEST(PlaceFields, OffsetsAndRecordLength) {
    const FieldDef b16{"A", "B", false, 16, 0, true};
    const FieldDef nvc25{"S", "NVC", true, 25, 0, false};
    const FieldDef b4{"X", "B", false, 4, 0, true};
    const FieldDef rv{"V", "RV", false, 0, 0, true};
    const PlaceCase cases[] = {
        {"B16 + NVC25", {b16, nvc25}, false, {1, 17}, 70},
        {"with record lock", {b16, nvc25}, true, {9, 25}, 78},
        {"RV listed third", {b4, b4, rv}, false, {17, 21, 1}, 25},
        {"RV with record lock adds no hidden area", {b4, rv}, true, {17, 1}, 21},
        {"second RV has no place but counts", {rv, b4, rv}, false, {1, 17, 0}, 37},
        {"short record is padded to 5",
         {{"L", "L", false, 0, 0, true}, {"B", "B", false, 1, 0, true}},
         false,
         {1, 2},
         5},
        {"single L", {{"L", "L", false, 0, 0, true}}, false, {1}, 5},
        {"no fields", {}, false, {}, 5},
        {"no fields with record lock", {}, true, {}, 9},
        {"unknown type takes no room", {{"U", "Q", false, 9, 0, true}, b4}, false, {1, 1}, 5},
    };
    for (const auto& c : cases) {
        TableLayout t;
        t.fields = c.fields;
        t.recordLock = c.recordLock;
        const auto places = PlaceFields(t);
        ASSERT_EQ(places.size(), c.offsets.size()) << c.what;
        for (std::size_t i = 0; i < places.size(); ++i)
            EXPECT_EQ(places[i].offset, c.offsets[i]) << c.what << " field " << i;
        EXPECT_EQ(RecordLength(t), c.recordLength) << c.what;
    }
}

TEST(DescriptionText, MatchesThePlatformShape) {
    // The text of the CONFIG table of a real 8.2.14 database, Files aside.
    const std::string expected =
        "{\"CONFIG\",0,\n{\"Fields\",\n{\"FILENAME\",\"NVC\",0,128,0,\"CI\"},\n{\"CREATION\",\"DT\",0,0,0,\"CS\"},\n"
        "{\"MODIFIED\",\"DT\",0,0,0,\"CS\"},\n{\"ATTRIBUTES\",\"N\",0,5,0,\"CS\"},\n{\"DATASIZE\",\"N\",0,10,0,\"CS\"},"
        "\n"
        "{\"BINARYDATA\",\"I\",0,0,0,\"CS\"}\n},\n{\"Indexes\",\n{\"BYNAME\",0,\n{\"FILENAME\",128}\n}\n},\n"
        "{\"Recordlock\",\"0\"},\n{\"Files\",6,7,10}\n}";
    EXPECT_EQ(DescriptionText(test::ConfigLikeTable(), 6, 7, 10), expected);
}

TEST(DescriptionText, EmptyGroupsQuotesAndLocks) {
    TableLayout t;
    t.name = "A\"B";
    t.recordLock = true;
    EXPECT_EQ(DescriptionText(t, 0, 0, 0),
              "{\"A\"\"B\",0,\n{\"Fields\"},\n{\"Indexes\"},\n{\"Recordlock\",\"1\"},\n{\"Files\",0,0,0}\n}");

    TableLayout two;
    two.name = "T";
    two.fields = {{"ID", "B", false, 16, 0, true}, {"V", "N", true, 15, 2, true}};
    two.indexes = {{"PK", true, {{"ID", 16}}}, {"BYV", false, {{"V", 0}, {"ID", 16}}}};
    EXPECT_EQ(DescriptionText(two, 4, 0, 5),
              "{\"T\",0,\n{\"Fields\",\n{\"ID\",\"B\",0,16,0,\"CS\"},\n{\"V\",\"N\",1,15,2,\"CS\"}\n},\n"
              "{\"Indexes\",\n{\"PK\",1,\n{\"ID\",16}\n},\n{\"BYV\",0,\n{\"V\",0},\n{\"ID\",16}\n}\n},\n"
              "{\"Recordlock\",\"0\"},\n{\"Files\",4,0,5}\n}");
}

} // namespace
} // namespace morvane::fixtures
