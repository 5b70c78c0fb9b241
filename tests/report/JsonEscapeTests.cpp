// Strings of the JSON report: escapes, and bytes that are not UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "render/Json.h"
#include "lowlevel/Utf8.h"

using namespace morvane;

namespace {

// Malformed input costs one U+FFFD per bad byte, not one per broken sequence: the three bytes of
// the encoded surrogate ED A0 80 become three replacements, the four of F4 90 80 80 become four,
// and a lone D0 becomes one.
TEST(JsonEscape, EscapesAndKeepsOnlyWellFormedUtf8) {
    const std::string r = "\xEF\xBF\xBD"; // U+FFFD
    struct Case {
        const char* name;
        std::string in, out;
    };
    // The control code case passes its length, 3, because a std::string built from the bare
    // literal would end before the NUL.
    const Case cases[] = {
        {"empty", "", "\"\""},
        {"quote, backslash, line ends, tab", "a\"b\\c\n\r\t", "\"a\\\"b\\\\c\\n\\r\\t\""},
        {"control code", std::string("\x01\x1F\0", 3), "\"\\u0001\\u001f\\u0000\""},
        {"cyrillic and four bytes kept", "Справочник \xF0\x9F\x98\x80", "\"Справочник \xF0\x9F\x98\x80\""},
        {"lone continuation", "a\x80", "\"a" + r + "\""},
        {"cut short", "\xD0", "\"" + r + "\""},
        {"overlong two bytes", "\xC0\xAF", "\"" + r + r + "\""},
        {"overlong three bytes", "\xE0\x80\xAF", "\"" + r + r + r + "\""},
        {"surrogate", "\xED\xA0\x80", "\"" + r + r + r + "\""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\"" + r + r + r + r + "\""},
        {"F5 with continuations", "\xF5\x80\x80", "\"" + r + r + r + "\""},
        {"Latin-1 file name", "/tmp/Bj\xF8rn.1CD", "\"/tmp/Bj" + r + "rn.1CD\""},
    };
    for (const Case& c : cases) {
        const std::string out = JsonEscape(c.in);
        EXPECT_EQ(out, c.out) << c.name;
        // Checks the output apart from the expected text: if ValidUtf8 changed anything here, the
        // escape would have let a malformed byte through.
        EXPECT_EQ(ValidUtf8(out), out) << c.name;
    }
}

// A writer with a sink hands the text on in pieces while it is written; the
// pieces join into what the writer without one keeps, compact or pretty.
TEST(JsonWriter, PiecesJoinIntoTheWholeText) {
    for (const bool pretty : {true, false}) {
        SCOPED_TRACE(pretty ? "pretty" : "compact");
        std::string joined;
        std::size_t pieces = 0, piecesBeforeEnd = 0;
        // The sink holds joined and pieces by reference, so both are declared before the writer
        // and outlive it.
        TJsonWriter streamed(
            [&](std::string_view piece) {
                joined.append(piece);
                ++pieces;
            },
            pretty);
        TJsonWriter whole(pretty);
        for (TJsonWriter* w : {&streamed, &whole}) {
            w->BeginObject().Key("items").BeginArray();
            // Enough items that the text is handed on more than five times before the Flush; a
            // much shorter document could fail that count.
            for (int i = 0; i < 20000; ++i) {
                w->BeginObject().Key("name").String("Справочник \"" + std::to_string(i) + "\"");
                w->Key("size").Number(uint64_t(i) * 1000).Key("share").Decimal(i / 7.0, 2);
                w->Key("none").Null().Key("group").Bool(i % 2).Key("delta").Signed(-i);
                w->Key("empty").BeginArray().EndArray().EndObject();
            }
            w->EndArray().EndObject();
        }
        // Taken before Flush, which may hand on a last piece of its own and so would hide a writer
        // that kept everything until the end.
        piecesBeforeEnd = pieces;
        streamed.Flush();
        EXPECT_GT(piecesBeforeEnd, 5u);
        EXPECT_TRUE(streamed.Text().empty());
        EXPECT_EQ(joined, whole.Text());
    }
}

} // namespace
