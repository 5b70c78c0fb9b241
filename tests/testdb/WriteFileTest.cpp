// Streaming to a file: same bytes as the in-memory image, sparse where pages
// are zero, bulk records generated on the fly.
#include "testdb/DbWriter.h"
#include "tests/testdb/MiniReader.h"
#include "tests/testdb/TestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane::fixtures {
namespace {

using test::MiniReader;
using test::U32;

class TempFile {
public:
    TempFile() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("morvane-fixture-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".1CD"))
                    .string();
    }
    ~TempFile() { std::filesystem::remove(path_); }
    const std::string& path() const { return path_; }
    Bytes Read() const {
        std::ifstream in(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

private:
    static inline int counter_ = 0;
    std::string path_;
};

DbLayout BulkDb(Layout layout) {
    DbLayout db;
    db.layout = layout;
    db.freePages.count = 5;
    TableLayout t;
    t.name = "_DOCUMENT42";
    t.fields = {{"_IDRREF", "B", false, 16, 0, true},
                {"_NUMBER", "NVC", false, 11, 0, false},
                {"_DATA", "I", true, 0, 0, true}};
    t.freeChunks = 4;
    t.bulk = BulkRecords{};
    t.bulk->count = 5000;
    t.bulk->deleteEvery = 7;
    t.bulk->generate = [](uint64_t slot, std::span<uint8_t> rec) {
        rec[1] = uint8_t(slot);
        rec[17] = 1; // one code unit
        rec[19] = uint8_t('A' + slot % 26);
    };
    t.bulk->blobSize = [](uint64_t slot) { return uint32_t(slot % 3 == 0 ? 0 : slot % 700); };
    db.tables.push_back(t);
    db.tables.push_back(test::ConfigLikeTable());
    return db;
}

TEST(WriteDatabase, FileEqualsImage) {
    for (Layout layout : {Layout::Older, Layout::Newer}) {
        const DbLayout db = BulkDb(layout);
        TempFile f;
        DbPlacement fromFile;
        WriteDatabase(f.path(), db, &fromFile);
        DbPlacement fromImage;
        const Bytes img = BuildImage(db, &fromImage);
        EXPECT_EQ(f.Read(), img);
        EXPECT_EQ(fromFile.pageCount, fromImage.pageCount);
        EXPECT_EQ(std::filesystem::file_size(f.path()), img.size());
    }
}

TEST(WriteDatabase, BulkRecordsChunksAndFreeChain) {
    for (Layout layout : {Layout::Older, Layout::Newer}) {
        const DbLayout db = BulkDb(layout);
        DbPlacement where;
        const Bytes img = BuildImage(db, &where);
        MiniReader r(img);
        EXPECT_EQ(test::ClaimPages(r).size(), r.PageCount());
        const auto& tp = where.tables[0];
        const auto data = r.ObjectBytes(tp.data.headerPage);
        const auto blob = r.ObjectBytes(tp.blob.headerPage);
        const uint32_t len = tp.recordLength;
        ASSERT_EQ(len, 1u + 16 + 24 + 9);
        ASSERT_EQ(data.size(), 5001u * len);
        EXPECT_EQ(U32(&data[1]), 7u); // slot 0 links the first deleted slot

        uint64_t nextChunk = 1;
        uint64_t deleted = 0;
        for (uint64_t k = 1; k <= 5000; ++k) {
            const uint8_t* s = &data[k * len];
            if (k % 7 == 0) {
                ASSERT_EQ(s[0], 1);
                ASSERT_EQ(U32(s + 1), k + 7 <= 5000 ? k + 7 : 0) << k;
                ++deleted;
                continue;
            }
            ASSERT_EQ(s[0], 0);
            ASSERT_EQ(s[1], uint8_t(k));
            ASSERT_EQ(s[19], uint8_t('A' + k % 26));
            const uint32_t size = uint32_t(k % 3 == 0 ? 0 : k % 700);
            ASSERT_EQ(s[41], 1); // not NULL
            ASSERT_EQ(U32(s + 46), size);
            if (size == 0) {
                ASSERT_EQ(U32(s + 42), 0u);
                continue;
            }
            ASSERT_EQ(U32(s + 42), nextChunk);
            const auto chain = MiniReader::ReadChain(blob, uint32_t(nextChunk));
            ASSERT_EQ(chain.data.size(), size);
            nextChunk += chain.chunks.size();
        }
        EXPECT_EQ(deleted, 714u);
        // Then the four free chunks, linked from chunk 0.
        EXPECT_EQ(U32(&blob[0]), nextChunk);
        EXPECT_EQ(blob.size(), (nextChunk + 4) * 256);
        EXPECT_EQ(tp.freeChunks.size(), 4u);
        EXPECT_EQ(tp.freeChunks.front(), nextChunk);
    }
}

TEST(WriteDatabase, ZeroPagesStayHoles) {
    DbLayout db;
    db.layout = Layout::Newer;
    db.freePages.count = 2000; // 2000 zero pages of 8 KiB
    TableLayout t;
    t.name = "Z";
    t.fields = {{"V", "B", false, 100, 0, true}};
    t.bulk = BulkRecords{100000, 0, [](uint64_t, std::span<uint8_t>) {}, {}}; // all-zero records
    db.tables.push_back(t);
    TempFile f;
    WriteDatabase(f.path(), db);
    struct stat st {};
    ASSERT_EQ(::stat(f.path().c_str(), &st), 0);
    EXPECT_GT(uint64_t(st.st_size), 25u * 1024 * 1024);
    EXPECT_LT(uint64_t(st.st_blocks) * 512, uint64_t(st.st_size) / 4) << "file is not sparse";
}

TEST(WriteDatabase, UnwritablePathThrows) {
    EXPECT_THROW(WriteDatabase("/nonexistent-dir/x.1CD", DbLayout{}), std::runtime_error);
}

} // namespace
} // namespace morvane::fixtures
