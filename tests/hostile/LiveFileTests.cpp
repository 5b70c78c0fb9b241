// A database the platform writes while it is read: the run compares the
// file's size, times, identity and header at its end with those at its start
// and says what changed, instead of passing the changes off as damage.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "analysis/Analysis.h"
#include "testdb/DbWriter.h"
#include "render/JsonReport.h"
#include "tests/hostile/TempFolder.h"

namespace morvane::hostile {
namespace {

namespace fx = morvane::fixtures;

fx::DbLayout Tables(int count) {
    fx::DbLayout db;
    for (int i = 0; i < count; ++i) {
        fx::TableLayout t;
        t.name = "_Reference" + std::to_string(100 + i);
        t.fields = {{"_IDRRef", "B", false, 16}, {"_Description", "NVC", false, 100}};
        t.bulk = fx::BulkRecords{400, 0, {}, {}};
        db.tables.push_back(t);
    }
    return db;
}

int64_t MTime(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Flips one byte of a page over and over from its own thread, from the first
// table's progress call to the end of the run, as the platform's writes do.
// The first call waits until a flip shows in the file's modification time
// (the system's clock for it may be a few milliseconds coarse).
class TPageFlipper {
public:
    TPageFlipper(const std::string& path, uint64_t offset) : path_(path), offset_(offset) {}
    ~TPageFlipper() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    void StartAndWait() {
        if (thread_.joinable()) return;
        const int64_t before = MTime(path_);
        thread_ = std::thread([this] {
            const int fd = ::open(path_.c_str(), O_RDWR);
            uint8_t b = 0;
            for (int n = 0; !stop_; ++n) {
                ::pread(fd, &b, 1, static_cast<off_t>(offset_));
                b ^= 0xFF;
                ::pwrite(fd, &b, 1, static_cast<off_t>(offset_));
                flips_.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ::close(fd);
        });
        while (MTime(path_) == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int Flips() const { return flips_.load(); }

private:
    std::string path_;
    uint64_t offset_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> flips_{0};
};

bool Has(const TFileChange& c, const std::string& what) {
    for (const auto& item : c.Items)
        if (item.What == what) return true;
    return false;
}

TEST(LiveFile, AnUntouchedFileIsNotReportedAsChanged) {
    TTempFolder dir;
    fx::WriteDatabase(dir / "base.1CD", Tables(3));
    TAnalysis a;
    ASSERT_TRUE(a.LoadDatabase(dir / "base.1CD", true));
    EXPECT_FALSE(a.FileChange().Changed()) << a.FileChange().Summary();
    EXPECT_NE(RenderJsonReport(a, false).find("\"file_changed\": false"), std::string::npos);
    // A memory image is no file: nothing to compare.
    TAnalysis m;
    ASSERT_TRUE(m.LoadDatabase(std::make_shared<TMemorySource>(fx::BuildImage(Tables(2))), "image", true));
    EXPECT_FALSE(m.FileChange().Changed());
}

TEST(LiveFile, AWriterThreadFlippingPagesMakesTheRunReportTheChange) {
    for (unsigned threads : {1u, 4u}) {
        TTempFolder dir;
        const std::string path = dir / "base.1CD";
        fx::DbPlacement layout;
        fx::WriteDatabase(path, Tables(6), &layout);
        // A data page of the last table: the run reads it after the flips began.
        TPageFlipper flipper(path, uint64_t(layout.tables.back().data.dataPages.front()) * layout.pageSize + 100);
        TAnalysis a;
        a.Threads = threads;
        a.OnProgress = [&](const std::string&, int32_t, int32_t) { flipper.StartAndWait(); };
        ASSERT_TRUE(a.LoadDatabase(path, true)) << threads;
        EXPECT_GT(flipper.Flips(), 0);
        EXPECT_TRUE(Has(a.FileChange(), "mtime")) << a.FileChange().Summary();
        const std::string json = RenderJsonReport(a, false);
        EXPECT_NE(json.find("\"file_changed\": true"), std::string::npos);
        EXPECT_NE(json.find("\"what\": \"mtime\""), std::string::npos);
        const std::string warning = FileChangeWarning(path, a.FileChange());
        EXPECT_NE(warning.find("изменился во время анализа"), std::string::npos) << warning;
        EXPECT_NE(warning.find(path), std::string::npos) << warning;
    }
}

TEST(LiveFile, AFileCutShortThatGrowsBackIsAChangeNotATruncation) {
    TTempFolder dir;
    const std::string path = dir / "base.1CD";
    fx::DbPlacement layout;
    fx::WriteDatabase(path, Tables(6), &layout);
    const std::string whole = ReadText(path);
    // Cut in the middle of the tables' pages; the older layout keeps the
    // root and the descriptions' list at the start.
    const uint64_t cut = uint64_t(layout.tables[3].data.headerPage) * layout.pageSize;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0);
    TAnalysis a;
    bool grown = false;
    a.OnProgress = [&](const std::string&, int32_t, int32_t) {
        if (grown) return;
        grown = true;
        const int64_t before = MTime(path);
        while (MTime(path) == before) {
            WriteText(path, whole); // the same inode, written again from the start
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    ASSERT_TRUE(a.LoadDatabase(path, true));
    EXPECT_TRUE(Has(a.FileChange(), "size")) << a.FileChange().Summary();
    EXPECT_EQ(a.Manager()->Truncation, "");
    EXPECT_NE(a.FileChange().Summary().find("размер " + std::to_string(cut) + " → " + std::to_string(whole.size())),
              std::string::npos)
        << a.FileChange().Summary();
}

TEST(LiveFile, AFileReplacedUnderItsNameIsSaidSo) {
    TTempFolder dir;
    const std::string path = dir / "base.1CD";
    fx::WriteDatabase(path, Tables(3));
    fx::WriteDatabase(dir / "other.1CD", Tables(4));
    TAnalysis a;
    bool replaced = false;
    a.OnProgress = [&](const std::string&, int32_t, int32_t) {
        if (!replaced) replaced = std::rename((dir / "other.1CD").c_str(), path.c_str()) == 0;
    };
    ASSERT_TRUE(a.LoadDatabase(path, true));
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(Has(a.FileChange(), "replaced")) << a.FileChange().Summary();
    // The run read the file it opened, whole.
    EXPECT_EQ(a.Manager()->Tables().Count(), 3u);
}

TEST(LiveFile, AHeaderRewrittenInPlaceIsAChangeOfTheHeader) {
    // The page count in the header grows as the platform adds pages; the
    // comparison of the header bytes sees it even when the clock did not move.
    const std::vector<TFileState> states = {{4096, 1, 1, 7, 9}};
    const TFileChange same = CompareFileStates(states[0], states[0], states[0], "1CDBMSV8....", "1CDBMSV8....");
    EXPECT_FALSE(same.Changed());
    const TFileChange header = CompareFileStates(states[0], states[0], states[0], "1CDBMSV8a", "1CDBMSV8b");
    EXPECT_TRUE(Has(header, "header"));
    TFileState touched = states[0];
    touched.Changed = 2;
    EXPECT_TRUE(Has(CompareFileStates(states[0], touched, touched, "", ""), "ctime"));
}

} // namespace
} // namespace morvane::hostile
