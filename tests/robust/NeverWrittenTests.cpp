// The database file is never written: the analysis, the page map and every
// export leave its bytes and times as they were, raise no write event, hold
// it through read-only descriptors and take no lock on it; also when the
// file's mode is read-only and while another process holds it open and
// locked.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "analysis/Analysis.h"
#include "analysis/map/DBMap.h"
#include "render/ExportView.h"
#include "tests/robust/FileWatch.h"
#include "render/HtmlExport.h"
#include "render/JsonReport.h"
#include "tests/robust/RobustSupport.h"
#include "render/RtfExport.h"
#include "fuzz/seeds/SampleDatabases.h"
#include "render/TextExport.h"
#include "render/TextTable.h"
#include "render/XlsxExport.h"

namespace morvane::robust {
namespace {

namespace fs = std::filesystem;

// Gives a test its own directory and deletes it with its contents at the end of the scope. Tests
// declare it first, so readers, watches and holders declared later are destroyed before their
// files go.
class TTempDir {
public:
    TTempDir() {
        std::string pattern = (fs::temp_directory_path() / "morvane-robust-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer; the finished name is then read back from the same string.
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TTempDir() {
        // The error_code overloads keep the destructor from throwing. Deleting an entry needs
        // write permission on the directory rather than on the file, so a read-only sample.1CD
        // goes as well.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// ASSERT_TRUE returns only from this helper: a failed write marks the test as failed, but the
// caller carries on with its next step.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    ASSERT_TRUE(f.good()) << path;
}

// Our descriptors on the file: at least `least`, every one read-only.
void ExpectReadOnlyDescriptors(const std::string& path, std::size_t least, const std::string& when) {
    const auto fds = DescriptorsOn(path);
    EXPECT_GE(fds.size(), least) << when << ": the readers hold the file open";
    for (const TOpenDescriptor& d : fds) {
        // The access mode is a value inside the O_ACCMODE bits, not a flag. O_RDONLY is 0 on
        // Linux, so it has to be compared after masking and cannot be tested as a bit.
        EXPECT_EQ(d.Flags & O_ACCMODE, O_RDONLY) << when << ": descriptor " << d.Fd << " flags " << std::oct << d.Flags;
        EXPECT_EQ(d.Flags & (O_APPEND | O_TRUNC | O_CREAT), 0) << when << ": descriptor " << d.Fd;
    }
    // The message asks for the locks a second time, and they may be gone by then, so the index is
    // taken only if that second list is not empty.
    EXPECT_TRUE(OurLocksOn(path).empty()) << when << ": " << (OurLocksOn(path).empty() ? "" : OurLocksOn(path)[0]);
}

// Everything that reads the database: the analysis, the page map, each export
// into outDir. Returns the number of rows, for comparing runs.
std::size_t AnalyseMapAndExport(const std::string& path, const fs::path& outDir) {
    // The analysis and the map live until the function returns, so their descriptors are still
    // open at each check: at least 1 after the analysis, at least 2 once the map is built.
    TAnalysis analysis;
    EXPECT_TRUE(analysis.LoadDatabase(path, true));
    ExpectReadOnlyDescriptors(path, 1, "after the analysis");

    TDBMap map(path);
    map.Build();
    EXPECT_GT(map.PageCountOf(), 0u);
    ExpectReadOnlyDescriptors(path, 2, "after the page map");

    const TExportView view = MakeExportView(analysis.Rows());
    WriteText(outDir / "Export.html", RenderHtml(view));
    WriteText(outDir / "Export.RTF", RenderRtf(view));
    WriteText(outDir / "Export.csv", RenderCsv(view, ";"));
    WriteText(outDir / "Export.txt", RenderPlainText(view));
    WriteText(outDir / "Report.txt", RenderTextTable(view));
    WriteText(outDir / "Report.json", RenderJsonReport(analysis));
    WriteWorkbookFile((outDir / "Export.xlsx").string(), path, [&](TWorkbook& book) { WriteXlsx(view, book); });
    ExpectReadOnlyDescriptors(path, 2, "after the exports");
    return analysis.Rows().NodeCount();
}

// The two conditions are independent and the suite runs all four combinations. Name becomes part
// of the test's name, so it may hold only letters, digits and underscores.
struct TSituation {
    const char* Name;
    bool ReadOnlyMode;
    bool HeldByAnother;
};

class NeverWritten : public ::testing::TestWithParam<TSituation> {};

TEST_P(NeverWritten, SampleDatabaseFile) {
    const TSituation s = GetParam();
    TTempDir dir;
    const std::string path = (dir.Path() / "sample.1CD").string();
    fuzz::TSample sample;
    // If no sample has this name, the default sample stays in place and an unintended database
    // would be written; the row check further down guards against a run on too little data.
    for (const fuzz::TSample& x : fuzz::SampleDatabases())
        if (x.Name == "older-config-rows") sample = x;
    fixtures::WriteDatabase(path, sample.Db);
    // The mode is narrowed only after the database has been written, and before the state is
    // captured, because a change of mode also moves the ctime being compared.
    if (s.ReadOnlyMode) fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path out = dir.Path() / "out";
    fs::create_directory(out);

    std::unique_ptr<TForeignHolder> holder;
    if (s.HeldByAnother) {
        holder = std::make_unique<TForeignHolder>(path, true);
        ASSERT_TRUE(holder->Holding()) << "the other process could not open and lock the file";
    }
    // Captured once the file is written, its mode set and the holder running, so that none of the
    // preparation counts as a change.
    const TFileState before = CaptureState(path);
    std::size_t rows = 0;
    std::vector<std::string> events;
    {
        TWriteWatch watch(path);
        rows = AnalyseMapAndExport(path, out);
        // Read after the run has returned and its readers are destroyed, so a writable descriptor
        // closed at the very end would still show as IN_CLOSE_WRITE.
        events = watch.Events();
    }
    EXPECT_TRUE(events.empty()) << events.front();
    EXPECT_TRUE(CaptureState(path) == before) << "bytes, size, times or mode changed";
    // A run that read nothing would also leave the file untouched; the row count shows that the
    // analysis did its work.
    EXPECT_GT(rows, 5u);
    EXPECT_TRUE(DescriptorsOn(path).empty()) << "every descriptor is closed at the end";
    // The holder closes its descriptor only now, with the watch already gone, so its own closing
    // is not taken for ours. The state must hold after that too.
    holder.reset();
    EXPECT_TRUE(CaptureState(path) == before);
}

INSTANTIATE_TEST_SUITE_P(Situations, NeverWritten,
                         ::testing::Values(TSituation{"writable", false, false}, TSituation{"read_only", true, false},
                                           TSituation{"writable_held_and_locked", false, true},
                                           TSituation{"read_only_held", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The real databases, read where they lie (read-only files), never copied.
TEST(NeverWrittenReal, RealDatabasesInPlace) {
    const auto all = RealDatabases();
    if (all.empty()) GTEST_SKIP() << "real sample databases not found at " << RealDbDir();
    TTempDir dir;
    for (const std::string& path : all) {
        SCOPED_TRACE(path);
        const TFileState before = CaptureState(path);
        std::vector<std::string> events;
        {
            // Read-only with shared locks, since these files are not ours. Declared before the
            // watch, the holder outlives it and its closing raises nothing there.
            TForeignHolder holder(path, false);
            ASSERT_TRUE(holder.Holding());
            TWriteWatch watch(path);
            // The export names are the same for each database, so each run overwrites the files of
            // the one before.
            AnalyseMapAndExport(path, dir.Path());
            events = watch.Events();
        }
        EXPECT_TRUE(events.empty()) << events.front();
        EXPECT_TRUE(CaptureState(path) == before) << "bytes, size, times or mode changed";
    }
}

// The checks themselves see a write: a file opened for writing and changed
// shows in each of them.
TEST(NeverWrittenChecks, SeeAWrite) {
    TTempDir dir;
    const std::string path = (dir.Path() / "w.1CD").string();
    WriteText(path, std::string(8192, 'x'));
    const TFileState before = CaptureState(path);
    TWriteWatch watch(path);
    {
        const int fd = ::open(path.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        const auto fds = DescriptorsOn(path);
        ASSERT_EQ(fds.size(), 1u);
        EXPECT_EQ(fds[0].Flags & O_ACCMODE, O_RDWR);
        // The braces zero l_start and l_len; a length of 0 means up to the end of the file, so the
        // lock covers all of it.
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
        EXPECT_EQ(OurLocksOn(path).size(), 1u);
        // One x at offset 4096 of 8192 becomes y: the size stays the same, so the state can differ
        // only by bytes or times.
        ASSERT_EQ(::pwrite(fd, "y", 1, 4096), 1);
        ::close(fd);
    }
    const auto events = watch.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "IN_MODIFY"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "IN_CLOSE_WRITE"), events.end());
    EXPECT_FALSE(CaptureState(path) == before);
}

} // namespace
} // namespace morvane::robust
