// The shared output writer: the database is never a target, by any name;
// a target is replaced whole or left as it was; every failure names the
// target and the system's reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "output/OutputFile.h"
#include "tests/hostile/TempFolder.h"

namespace morvane::hostile {
namespace {

namespace fs = std::filesystem;

// Gives the outcome of a write as text the tests can search: the message of an EOutputError, or
// "written" when nothing was thrown. Another exception type isn't caught here and fails the
// calling test.
std::string OutputError(const std::function<void()>& write) {
    try {
        write();
    } catch (const EOutputError& e) {
        return e.what();
    }
    return "written";
}

// Every entry of the folder but the ones named: no temporary file stays behind.
std::vector<std::string> Entries(const TTempFolder& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the names are sorted before they are compared with
    // literal lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFile, NeverWritesTheDatabaseByAnyName) {
    TTempFolder dir;
    const std::string db = dir / "base.1CD";
    WriteText(db, "1CDBMSV8 the database");
    ASSERT_EQ(::symlink(db.c_str(), (dir / "symlink.1CD").c_str()), 0);
    // A hard link has a path of its own and resolves to nothing else, so comparing paths can't
    // unmask it; just the identity of the file itself tells that it is the database.
    ASSERT_EQ(::link(db.c_str(), (dir / "hardlink.1CD").c_str()), 0);
    // The folder has to exist, or the system couldn't resolve "sub/../base.1CD" to the database.
    ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0700), 0);
    const std::string names[] = {db, dir / "symlink.1CD", dir / "hardlink.1CD", dir / "sub/../base.1CD"};
    for (const std::string& out : names) {
        const std::string bytes = OutputError([&] { WriteOutputFile(out, "report", db); });
        EXPECT_NE(bytes.find("это файл базы данных"), std::string::npos) << out << ": " << bytes;
        // The message repeats the path as the caller gave it, not the resolved path of the
        // database.
        EXPECT_NE(bytes.find(out), std::string::npos) << bytes;
        const std::string with = OutputError([&] {
            WriteOutputFileWith(out, db, [](const std::string& temporary) { WriteText(temporary, "workbook"); });
        });
        EXPECT_NE(with.find("это файл базы данных"), std::string::npos) << out << ": " << with;
        // The database given through a link is the same database.
        EXPECT_NE(OutputError([&] { WriteOutputFile(db, "report", dir / "symlink.1CD"); }), "written");
    }
    // Read after twelve refused writes: four names, three attempts for each.
    EXPECT_EQ(ReadText(db), "1CDBMSV8 the database");
    EXPECT_TRUE(fs::is_symlink(dir / "symlink.1CD"));
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"base.1CD", "hardlink.1CD", "sub", "symlink.1CD"}));
}

TEST(OutputFile, ReplacesTheTargetWholeAndKeepsItsMode) {
    TTempFolder dir;
    const std::string out = dir / "report.txt";
    WriteOutputFile(out, "first", "");
    EXPECT_EQ(ReadText(out), "first");
    // 0640 differs from the 0600 mkstemp gives and from the 0644 of a common umask, so a kept mode
    // can be told from a fresh one.
    ASSERT_EQ(::chmod(out.c_str(), 0640), 0);
    // No base.1CD exists in this folder: a database path that leads to no file doesn't stop the
    // write.
    WriteOutputFile(out, "second, longer", dir / "base.1CD");
    EXPECT_EQ(ReadText(out), "second, longer");
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Through a link to it: the link stays a link, its target gets the bytes.
    ASSERT_EQ(::symlink(out.c_str(), (dir / "link.txt").c_str()), 0);
    WriteOutputFile(dir / "link.txt", "third", "");
    // Renaming a new file over the link's own name would turn it into a regular file, with
    // report.txt still holding "second, longer".
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadText(out), "third");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"link.txt", "report.txt"}));
}

TEST(OutputFile, AFailedWriterLeavesTheTargetAsItWas) {
    TTempFolder dir;
    const std::string out = dir / "Export.xlsx";
    WriteText(out, "the previous workbook");
    // The writer throws after text has reached the temporary file, so there is something to clean
    // up; Entries below must show the target alone.
    EXPECT_THROW(WriteOutputFileWith(out, "",
                                     [](const std::string& temporary) {
                                         WriteText(temporary, "half a workbook");
                                         throw std::runtime_error("the library gave up");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(ReadText(out), "the previous workbook");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"Export.xlsx"}));
    WriteOutputFileWith(out, "", [](const std::string& temporary) { WriteText(temporary, "a new workbook"); });
    EXPECT_EQ(ReadText(out), "a new workbook");
}

TEST(OutputFile, FailuresNameTheTargetAndTheReason) {
    TTempFolder dir;
    ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0700), 0);
    struct TCase {
        std::string Path;
        std::string Reason;
    } const cases[] = {
        {"/dev/full", "No space left on device"},
        {dir / "missing/report.txt", "No such file or directory"},
        {dir / "folder", "это папка"},
    };
    for (const TCase& c : cases) {
        // /dev/full opens normally and fails on writing, while the other two paths can't be opened
        // as a file, so the loop covers both stages.
        const std::string message = OutputError([&] { WriteOutputFile(c.Path, std::string(10000, 'x'), ""); });
        EXPECT_NE(message.find("\"" + c.Path + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
    }
    // A device is written in place, never replaced.
    WriteOutputFile("/dev/null", "nothing", "");
    // A rename over the device would leave a regular file under this name.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(OutputFile, StreamFailuresAreReported) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    const std::string message = OutputError([&] { WriteOutputStream(full, std::string(100000, 'x'), ""); });
    // The stream still belongs to the caller after a failed write, so the test closes it.
    std::fclose(full);
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;

    // The database opened for appending as the stream is refused.
    TTempFolder dir;
    const std::string db = dir / "base.1CD";
    WriteText(db, "the database");
    // Mode "a" keeps the existing bytes; "w" would empty the database before WriteOutputStream
    // could refuse it.
    std::FILE* append = std::fopen(db.c_str(), "a");
    ASSERT_NE(append, nullptr);
    // The call gets a stream and no path for it, so the refusal has to come from the open file
    // itself.
    const std::string refused = OutputError([&] { WriteOutputStream(append, "report", db); });
    std::fclose(append);
    EXPECT_NE(refused.find("это файл базы данных"), std::string::npos) << refused;
    // Read after fclose, which flushes: bytes left in the stream's buffer would show up here.
    EXPECT_EQ(ReadText(db), "the database");
}

// Bytes made piece by piece keep every promise of the whole write: the
// target is replaced only when the last piece went through, a producer that
// fails half-way leaves it as it was (and nothing beside it), a full disk is
// reported naming the target, and the database is refused before anything
// is produced.
TEST(OutputFile, PiecesKeepThePromisesOfTheWholeWrite) {
    TTempFolder dir;
    const std::string out = dir / "report.json";
    const std::string piece(70000, 'p');
    auto three = [&](const TPutPiece& put) {
        for (int i = 0; i < 3; ++i) put(piece);
    };
    WriteOutputFilePieces(out, "", three);
    EXPECT_EQ(ReadText(out), piece + piece + piece);

    auto failsHalfWay = [&](const TPutPiece& put) {
        put("half of a new report");
        throw std::runtime_error("the report could not be made");
    };
    EXPECT_THROW(WriteOutputFilePieces(out, "", failsHalfWay), std::runtime_error);
    EXPECT_EQ(ReadText(out), piece + piece + piece);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"report.json"}));

    // A device is written in place, piece by piece.
    const std::string full = OutputError([&] { WriteOutputFilePieces("/dev/full", "", three); });
    EXPECT_NE(full.find("\"/dev/full\""), std::string::npos) << full;
    EXPECT_NE(full.find("No space left on device"), std::string::npos) << full;
    EXPECT_THROW(WriteOutputFilePieces("/dev/null", "", failsHalfWay), std::runtime_error);

    const std::string db = dir / "base.1CD";
    WriteText(db, "the database");
    bool produced = false;
    auto noted = [&](const TPutPiece& put) {
        produced = true;
        put("report");
    };
    EXPECT_NE(OutputError([&] { WriteOutputFilePieces(db, db, noted); }).find("это файл базы данных"),
              std::string::npos);
    std::FILE* append = std::fopen(db.c_str(), "a");
    ASSERT_NE(append, nullptr);
    EXPECT_NE(OutputError([&] { WriteOutputStreamPieces(append, db, noted); }).find("это файл базы данных"),
              std::string::npos);
    std::fclose(append);
    EXPECT_FALSE(produced);
    EXPECT_EQ(ReadText(db), "the database");

    // A stream that fails at a later piece: reported with the system's reason.
    std::FILE* stream = std::fopen("/dev/full", "w");
    ASSERT_NE(stream, nullptr);
    const std::string message = OutputError([&] { WriteOutputStreamPieces(stream, "", three); });
    std::fclose(stream);
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
}

} // namespace
} // namespace morvane::hostile
