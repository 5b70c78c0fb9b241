// 1C type names of table fields from their storage codes, and the storage
// text of the tooltip, over a table of field cases.
#include <gtest/gtest.h>

#include "render/fields/FieldColumns.h"
#include "analysis/fields/FieldTypes.h"

namespace morvane {
namespace {

// One row of the table: the first four members are the input, the last three the expected answers.
// Field matters just for the type name; the storage text and the length flag are worked out
// without it.
struct TTypeCase {
    const char* Code;
    int32_t Length, Precision;
    const char* Field;
    const char* Name;
    const char* Storage;
    bool HasLength;
};

TEST(FieldTypes, NamesAStorageCodeAsAnAdministratorKnowsIt) {
    // For B the length and the field's ending decide together: 16 bytes is a reference when the
    // name ends in RRef and a unique identifier for _Fld18, while lengths 1 and 4 are plain binary
    // data. N leaves out a zero precision, so 10 and 0 become Число(10). An unknown code such as
    // XX is returned as it is and its length 3 is dropped.
    const TTypeCase cases[] = {
        {"NVC", 150, 0, "_Description", "Строка(150)", "NVC(150)", true},
        {"NC", 9, 0, "_Code", "Строка(9)", "NC(9)", true},
        {"NT", 0, 0, "_Fld12", "Строка", "NT", false},
        {"N", 15, 2, "_Fld13", "Число(15, 2)", "N(15, 2)", true},
        {"N", 10, 0, "_Fld14", "Число(10)", "N(10)", true},
        {"DT", 0, 0, "_Date_Time", "Дата", "DT", false},
        {"D", 0, 0, "_Fld15", "Дата", "D", false},
        {"L", 0, 0, "_Marked", "Булево", "L", false},
        {"B", 16, 0, "_IDRRef", "Ссылка", "B(16)", true},
        {"B", 16, 0, "_Fld16RRef", "Ссылка", "B(16)", true},
        {"B", 16, 0, "_Fld17_RRRef", "Ссылка", "B(16)", true},
        {"B", 16, 0, "_Fld18", "УникальныйИдентификатор", "B(16)", true},
        {"B", 1, 0, "_Fld19_TYPE", "Двоичные данные(1)", "B(1)", true},
        {"B", 4, 0, "_Fld19_RTRef", "Двоичные данные(4)", "B(4)", true},
        {"I", 0, 0, "_Fld20", "ХранилищеЗначения", "I", false},
        {"I", 0, 0, "BINARYDATA", "Двоичные данные", "I", false},
        {"RV", 0, 0, "_Version", "ВерсияДанных", "RV", false},
        {"VB", 20, 0, "DATA", "Двоичные данные(20)", "VB(20)", true},
        {"XX", 3, 0, "ODD", "XX", "XX", false},
    };
    for (const TTypeCase& c : cases) {
        // Names the row in a failure, since the rows share the same three checks.
        SCOPED_TRACE(std::string(c.Code) + " " + c.Field);
        EXPECT_EQ(FieldTypeName(c.Code, c.Length, c.Precision, c.Field), c.Name);
        EXPECT_EQ(FieldStorageText(c.Code, c.Length, c.Precision), c.Storage);
        EXPECT_EQ(TypeHasLength(c.Code), c.HasLength);
    }
}

TEST(FieldTypes, TheFieldsTableShowsNamesAndNoLengthWhereTheTypeHasNone) {
    TFieldRow date;
    date.Name = "_Date_Time";
    date.Type = "DT";
    EXPECT_EQ(FieldCellText(date, fcType, true), "Дата");
    EXPECT_EQ(FieldCellText(date, fcLength, true), ""); // never "0"
    // The cell is blank, yet the column's numeric value is still 0.
    EXPECT_EQ(FieldColumnValue(date, fcLength), 0u);
    TFieldRow sum;
    sum.Name = "_Fld5";
    sum.Type = "N";
    sum.Length = 15;
    sum.Precision = 2;
    EXPECT_EQ(FieldCellText(sum, fcType, true), "Число(15, 2)");
    // The length column joins the two numbers with a bare comma, unlike the type column's comma
    // and space.
    EXPECT_EQ(FieldCellText(sum, fcLength, true), "15,2");
    TFieldRow hidden;
    hidden.Hidden = true;
    EXPECT_EQ(FieldCellText(hidden, fcType, true), "");
}

} // namespace
} // namespace morvane
