#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "storage/HexField.h"
#include "tests/storage/StorageTestSupport.h"

namespace morvane {
namespace {

using test::Bytes;

struct HexCase {
    const char* chars; // the field and its separator (9 characters unless noted)
    std::optional<uint32_t> expected;
};

TEST(HexFieldToInt, ReadsWidthEightFieldsWithTheirSeparator) {
    const HexCase cases[] = {
        {"000001FF ", 0x1FF},
        {"     1ff ", 0x1FF},      // spaces in place of leading zeros
        {"1ff      ", 0x1FF},      // spaces behind the digits
        {"0 0 01 ff", 0x1FF},      // spaces anywhere
        {"7fffffff ", 0x7FFFFFFF}, // lower case
        {"7FFFFFFF ", 0x7FFFFFFF},
        {"aBcDeF01 ", 0xABCDEF01},
        {"         ", 0},          // all spaces: success with 0
        {"0000001FF", 0x1FF},      // a digit as separator counts as a ninth digit
        {"FFFFFFFFF", 0xFFFFFFFF}, // nine digits wrap in 32 bits
        {"0000001G ", std::nullopt},
        {"000001FF-", std::nullopt}, // bad separator
        {"000001FF\t", std::nullopt},
        {"0000-1FF ", std::nullopt},
        {"0000\xD0\x9F"
         "1F ",
         std::nullopt},             // bytes above 127
        {"000001FF", std::nullopt}, // separator missing
    };
    for (const HexCase& c : cases) {
        SCOPED_TRACE(c.chars);
        EXPECT_EQ(HexFieldToInt(Bytes(c.chars), 8), c.expected);
    }
}

TEST(HexFieldToInt, NarrowWidthReadsWidthPlusOneCharacters) {
    EXPECT_EQ(HexFieldToInt(Bytes("1ff Z"), 3), 0x1FFu);
    EXPECT_EQ(HexFieldToInt(Bytes("1ffZ"), 3), std::nullopt);
    EXPECT_EQ(HexFieldToInt(Bytes("A"), 0), 0xAu);
}

TEST(HexFieldToInt, WidthAboveEightIsAnErrorNamingTheCharacters) {
    try {
        HexFieldToInt(Bytes("0123456789ABC"), 9);
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "Неверная длина массива: 0123456789");
    }
}

} // namespace
} // namespace morvane
