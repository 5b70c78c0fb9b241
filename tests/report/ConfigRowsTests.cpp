// The numbers of "N" fields (the part numbers of configuration rows): a sign
// nibble, 0 for a negative number, then the digits one per nibble; a
// negative number is stored as its magnitude, as the totals tables of the
// real samples show (a balance of -233.75 has the digits 0...023375).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tablerows/ConfigRows.h"
#include "tables/FieldDef.h"

using namespace morvane;

namespace {

struct TNumericCase {
    const char* What;
    int Length; // declared digits
    bool Nullable;
    std::string Stored; // nibbles as hexadecimal digits: [null flag byte,] sign, digits
    std::size_t Cut;    // bytes dropped from the end of the record
    int64_t Expected;
};

// A record with the field at offset 3 (behind a state byte and two other
// bytes), the field's bytes and two bytes after it.
std::vector<uint8_t> Record(const TNumericCase& c) {
    std::vector<uint8_t> rec = {0, 0xAA, 0xBB};
    std::string nibbles = c.Stored;
    if (nibbles.size() % 2) nibbles += '0';
    for (std::size_t i = 0; i < nibbles.size(); i += 2)
        rec.push_back(uint8_t(std::stoi(nibbles.substr(i, 2), nullptr, 16)));
    rec.push_back(0x77);
    rec.push_back(0x77);
    rec.resize(rec.size() - 2 - c.Cut);
    return rec;
}

} // namespace

TEST(DecodeNumeric, SignNibbleThenDigits) {
    const TNumericCase cases[] = {
        {"positive", 5, false, "112345", 0, 12345},
        {"negative", 5, false, "012345", 0, -12345},
        {"negative with leading zeros", 10, false, "00000000042", 0, -42},
        {"negative part of a totals table", 16, false, "00000000000023375", 0, -23375},
        {"zero", 5, false, "100000", 0, 0},
        {"zero written with the negative sign", 5, false, "000000", 0, 0},
        {"even length: the last nibble pads", 4, false, "11234", 0, 1234},
        {"eighteen digits", 18, false, "1999999999999999999", 0, 999999999999999999},
        {"negative, eighteen digits", 18, false, "0999999999999999999", 0, -999999999999999999},
        {"longer than eighteen digits", 21, false, "0000000000000010000000", 0, -10000000},
        {"past 64 bits: the largest", 20, false, "199999999999999999999", 0, INT64_MAX},
        {"nullable, null flag 0", 5, true,
         "00"
         "112345",
         0, 0},
        {"nullable with a value", 5, true,
         "01"
         "112345",
         0, 12345},
        {"nullable with a negative value", 3, true,
         "01"
         "0007",
         0, -7},
        {"record one byte short", 5, false, "112345", 1, 0},
        {"record ends at the null flag", 5, true,
         "01"
         "012345",
         3, 0},
        {"record ends before the null flag", 5, true,
         "01"
         "012345",
         4, 0},
        {"length 0: the sign alone", 0, false, "1", 0, 0},
        {"length 0, negative sign", 0, false, "0", 0, 0},
    };
    for (const TNumericCase& c : cases) {
        SCOPED_TRACE(c.What);
        TV8FieldDef f;
        f.FieldType = TV8FieldType::N;
        f.Length = c.Length;
        f.Nullable = c.Nullable;
        f.Offset = 3;
        const std::vector<uint8_t> rec = Record(c);
        EXPECT_EQ(DecodeNumeric(f, rec), c.Expected);
    }
}

TEST(DecodeNumeric, FieldBeyondTheRecordReadsZero) {
    TV8FieldDef f;
    f.FieldType = TV8FieldType::N;
    f.Length = 5;
    f.Offset = 40;
    const std::vector<uint8_t> rec(10, 0x11);
    EXPECT_EQ(DecodeNumeric(f, rec), 0);
    f.Nullable = true;
    EXPECT_EQ(DecodeNumeric(f, rec), 0);
}
