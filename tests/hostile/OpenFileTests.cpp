// Only regular files are opened as databases, and finding out never waits:
// a FIFO with no writer, a socket, a device or a folder is refused at once
// with a message that says what the path is.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "analysis/Analysis.h"
#include "lowlevel/ByteSource.h"
#include "tests/hostile/TempFolder.h"

namespace morvane::hostile {
namespace {

// Opens path on another thread. Should the open block (a FIFO opened the
// plain way waits for a writer), a writer is opened to release it, so that a
// regression fails the test instead of hanging it.
std::string OpenMessage(const std::string& path) {
    auto result = std::async(std::launch::async, [path]() -> std::string {
        try {
            OpenFileSource(path);
            return "opened";
        } catch (const EFileOpenError& e) {
            return e.what();
        }
    });
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        result.wait();
        if (writer >= 0) ::close(writer);
        return "blocked";
    }
    return result.get();
}

void MakeSocket(const std::string& path) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    path.copy(addr.sun_path, path.size());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(s);
}

TEST(OpenFile, RefusesWhatIsNotARegularFileWithoutWaiting) {
    TTempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.1CD").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((dir / "fifo.1CD").c_str(), (dir / "link-to-fifo.1CD").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "folder.1CD").c_str(), 0700), 0);
    MakeSocket(dir / "socket.1CD");
    struct TCase {
        std::string Path;
        std::string Kind;
    };
    const TCase cases[] = {
        {dir / "fifo.1CD", "именованный канал (FIFO)"},
        {dir / "link-to-fifo.1CD", "именованный канал (FIFO)"},
        {dir / "folder.1CD", "папка"},
        {dir / "socket.1CD", "сокет"},
        {"/dev/null", "символьное устройство"},
    };
    for (const TCase& c : cases) {
        const std::string message = OpenMessage(c.Path);
        EXPECT_NE(message, "blocked") << c.Path;
        EXPECT_NE(message.find("\"" + c.Path + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(c.Kind), std::string::npos) << message;
    }
}

TEST(OpenFile, MissingFileNamesTheFileAndTheReason) {
    TTempFolder dir;
    const std::string message = OpenMessage(dir / "none.1CD");
    EXPECT_NE(message.find("none.1CD"), std::string::npos) << message;
    EXPECT_NE(message.find("No such file"), std::string::npos) << message;
}

TEST(OpenFile, TheAnalysisRefusesAFifoToo) {
    TTempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.1CD").c_str(), 0600), 0);
    auto run = std::async(std::launch::async, [&] {
        TAnalysis analysis;
        try {
            analysis.LoadDatabase(dir / "fifo.1CD", true);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    });
    if (run.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        const int writer = ::open((dir / "fifo.1CD").c_str(), O_WRONLY | O_NONBLOCK);
        run.wait();
        if (writer >= 0) ::close(writer);
        FAIL() << "the analysis waited on a FIFO";
    }
    EXPECT_NE(run.get().find("FIFO"), std::string::npos);
}

} // namespace
} // namespace morvane::hostile
