/*
 * Checks InflateRaw mainly by packing known data with DeflateRaw and comparing what comes back.
 * The other tests cover the ways unpacking can end early: a requested stop, damaged or truncated
 * input, and an output limit. Stops surface as EAnalysisCancelled, while stream errors and an
 * exceeded limit surface as EZDecompressionError with a zlib code, so callers can tell them apart.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <stop_token>

#include "lowlevel/Cancel.h"
#include "testdb/Deflate.h"
#include "storage/Inflate.h"
#include "tests/storage/StorageTestSupport.h"

namespace morvane {
namespace {

using test::Bytes;
using test::RandomBytes;

TEST(InflateRaw, UnpacksWhatDeflateRawPacked) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "{\"Справочник\"," + std::to_string(i) + "},";
    const Case cases[] = {
        {"empty", {}},
        {"one byte", Bytes("x")},
        {"text", Bytes(text)},
        {"incompressible", RandomBytes(100000, 1)},
        {"5 MB of zeros, high ratio", std::vector<uint8_t>(5 << 20, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Level 0 stores the data without compressing it, 1 is the fastest and 9 the strongest, so
        // the unpacker meets differently built streams.
        for (int level : {0, 1, 9}) {
            SCOPED_TRACE(level);
            EXPECT_EQ(InflateRaw(fixtures::DeflateRaw(c.data, level)), c.data);
        }
    }
}

// With a stop to heed, the output comes in pieces of a few megabytes: the
// same bytes while nobody stops, EAnalysisCancelled once a stop was asked.
TEST(InflateRaw, AStopEndsALongUnpacking) {
    std::vector<uint8_t> data = RandomBytes(1 << 20, 7);
    data.resize(40 << 20, 'a'); // far more than one piece
    const std::vector<uint8_t> packed = fixtures::DeflateRaw(data, 6);
    std::stop_source stop;
    EXPECT_EQ(InflateRaw(packed, kInflateLimit, stop.get_token()), data);
    // A stop request cannot be withdrawn from a stop_source, so the undisturbed run has to come
    // before this line. Both later calls see the stop already set.
    stop.request_stop();
    EXPECT_THROW(InflateRaw(packed, kInflateLimit, stop.get_token()), EAnalysisCancelled);
    EXPECT_EQ(InflateRaw(fixtures::DeflateRaw(Bytes("small"), 6), kInflateLimit, stop.get_token()), Bytes("small"))
        << "a stream that ends in its first piece is whole";
}

TEST(InflateRaw, BytesBehindTheStreamEndAreIgnored) {
    auto packed = fixtures::DeflateRaw(std::string_view("payload"));
    packed.insert(packed.end(), {0xFF, 0x00, 0x13});
    EXPECT_EQ(InflateRaw(packed), Bytes("payload"));
}

TEST(InflateRaw, FailuresCarryZlibsCodeAndText) {
    const auto packed = fixtures::DeflateRaw(RandomBytes(5000, 2));
    struct Case {
        const char* what;
        std::vector<uint8_t> input;
        int code;
    };
    // Input that ends before the stream does gives Z_BUF_ERROR; bytes that break the format give
    // Z_DATA_ERROR. 0x07 has its three low bits set: last block, type 3, which is reserved. In the
    // stored block the length is 5 and its complement should be FFFA, but is 0. The byte-order
    // mark starts with EF, whose low bits are also 111.
    const Case cases[] = {
        {"no input", {}, Z_BUF_ERROR},
        {"stream cut short", std::vector<uint8_t>(packed.begin(), packed.begin() + 2000), Z_BUF_ERROR},
        {"last byte missing", std::vector<uint8_t>(packed.begin(), packed.end() - 1), Z_BUF_ERROR},
        {"reserved block type", {0x07, 0x00}, Z_DATA_ERROR},
        {"stored block lengths disagree", {0x01, 0x05, 0x00, 0x00, 0x00}, Z_DATA_ERROR},
        {"stored text with a byte-order mark", Bytes("\xEF\xBB\xBF{2,x,}"), Z_DATA_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            InflateRaw(c.input);
            // ADD_FAILURE records the miss and lets the loop go on to the remaining cases.
            ADD_FAILURE() << "no error";
        } catch (const EZDecompressionError& e) {
            EXPECT_EQ(e.Code(), c.code);
            EXPECT_STREQ(e.what(), zError(c.code));
        }
    }
}

TEST(InflateRaw, OutputIsBoundedByTheLimit) {
    const std::vector<uint8_t> zeros(1 << 20, 0);
    const auto bomb = fixtures::DeflateRaw(zeros, 9);
    ASSERT_LT(bomb.size(), 2048u);

    EXPECT_EQ(InflateRaw(bomb, zeros.size()), zeros); // exactly at the limit
    // The limits are one byte short of the output (1048575), 64 KiB, and a single byte. Each must
    // appear in the message.
    for (uint64_t limit : {uint64_t(zeros.size() - 1), uint64_t(64 << 10), uint64_t(1)}) {
        SCOPED_TRACE(limit);
        try {
            InflateRaw(bomb, limit);
            ADD_FAILURE() << "no error";
        } catch (const EZDecompressionError& e) {
            EXPECT_EQ(e.Code(), Z_MEM_ERROR);
            EXPECT_NE(std::string(e.what()).find(std::to_string(limit)), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(InflateRaw(fixtures::DeflateRaw(std::string_view("ab")), 2), Bytes("ab"));
}

} // namespace
} // namespace morvane
