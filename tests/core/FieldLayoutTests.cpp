/*
 * Checks how the text description of a field turns into its stored size, type and flags: first
 * over a table of short descriptions, then on one with escaped quotes and one with a malformed
 * length.
 */
#include <gtest/gtest.h>

#include "tables/FieldDef.h"
#include "parser/MetaParser.h"

using namespace morvane;

TEST(FieldDef, SizesByType) {
    struct Case {
        const char* text;
        int32_t size;
        TV8FieldType type;
    };
    // A third item of 1 adds one byte: NVC of 25 takes 1 + 2 + 25 * 2 = 53, and N of 10 grows from
    // 6 to 7. Type names match by exact case, so nvc gives Unknown and size 0, not an exception.
    const Case cases[] = {
        {"\"F\",\"B\",0,16,0,\"CS\"", 16, TV8FieldType::B},
        {"\"F\",\"NVC\",1,25,0,\"CS\"", 53, TV8FieldType::NVC},
        {"\"F\",\"N\",0,10,0,\"CS\"", 6, TV8FieldType::N},
        {"\"F\",\"N\",0,11,0,\"CS\"", 6, TV8FieldType::N},
        {"\"F\",\"N\",1,10,0,\"CS\"", 7, TV8FieldType::N},
        {"\"F\",\"L\",0,0,0,\"CS\"", 1, TV8FieldType::L},
        {"\"F\",\"NC\",0,3,0,\"CS\"", 6, TV8FieldType::NC},
        {"\"F\",\"RV\",0,0,0,\"CS\"", 16, TV8FieldType::RV},
        {"\"F\",\"NT\",0,0,0,\"CS\"", 8, TV8FieldType::NT},
        {"\"F\",\"T\",0,0,0,\"CS\"", 8, TV8FieldType::NT},
        {"\"F\",\"I\",1,0,0,\"CS\"", 9, TV8FieldType::I},
        {"\"F\",\"D\",0,0,0,\"CS\"", 7, TV8FieldType::D},
        {"\"F\",\"DT\",0,0,0,\"CS\"", 7, TV8FieldType::DT},
        {"\"F\",\"C\",0,4,0,\"CS\"", 8, TV8FieldType::C},
        {"\"F\",\"VC\",0,4,0,\"CS\"", 10, TV8FieldType::VC},
        {"\"F\",\"VB\",0,4,0,\"CS\"", 6, TV8FieldType::VB},
        {"\"F\",\"nvc\",0,4,0,\"CS\"", 0, TV8FieldType::Unknown},
        {"\"F\",\"B\",0,4,0", 0, TV8FieldType::Unknown}, // five items: an empty field
    };
    for (const auto& c : cases) {
        TV8FieldDef f(c.text);
        EXPECT_EQ(f.Size, c.size) << c.text;
        EXPECT_EQ(f.FieldType, c.type) << c.text;
    }
    // A doubled quote inside a quoted item stands for one quote in the name.
    TV8FieldDef f("\"Имя\"\"x\"\"\",\"NVC\",0,5,2,\"CI\"");
    EXPECT_EQ(f.Name, "Имя\"x\"");
    EXPECT_FALSE(f.Nullable);
    EXPECT_EQ(f.Precision, 2);
    EXPECT_FALSE(f.CaseSensitive);
    // A length that is not a number throws, unlike an unknown type name.
    EXPECT_THROW(TV8FieldDef("\"F\",\"B\",0,x1,0,\"CS\""), std::exception);
}
