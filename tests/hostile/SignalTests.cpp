// SIGINT, SIGTERM and SIGHUP during a write: the temporary file goes, the
// previous target stays as it was, and the program ends by the signal (the
// shell's exit status 130, 143 or 129).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "output/OutputFile.h"
#include "tests/hostile/TempFolder.h"

namespace morvane::hostile {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const TTempFolder& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

#if defined(__SANITIZE_THREAD__)
#define MORVANE_UNDER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MORVANE_UNDER_TSAN 1
#endif
#endif

TEST(Signals, ASignalDuringAWriteRemovesTheTemporaryFile) {
#if defined(MORVANE_UNDER_TSAN)
    // ThreadSanitizer's runtime holds back a signal that comes outside the
    // calls it watches, and in a forked child under load it now and then
    // never hands it on: the child waits for ever (about one run in 200 with
    // 60 at once on 15 cores). What this test checks (files and exit status)
    // runs in every other build, AddressSanitizer's included.
    GTEST_SKIP() << "signals are held back by ThreadSanitizer's runtime";
#endif
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        for (bool withWriter : {false, true}) {
            TTempFolder dir;
            const std::string target = dir / "report.txt";
            WriteText(target, "previous");
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(ready[0]);
                RemoveTemporaryFilesOnSignals();
                // The write stops half-way: the temporary file exists, the
                // target is not replaced yet; the parent's signal comes now.
                auto wait = [&] {
                    const char c = 'r';
                    if (::write(ready[1], &c, 1) != 1) ::_exit(3);
                    for (;;) ::pause();
                };
                try {
                    if (withWriter)
                        WriteOutputFileWith(target, "", [&](const std::string& temporary) {
                            WriteText(temporary, "half a workbook");
                            wait();
                        });
                    else
                        WriteOutputFileWith(target, "", [&](const std::string&) { wait(); });
                } catch (...) {}
                ::_exit(4);
            }
            ::close(ready[1]);
            char c = 0;
            ASSERT_EQ(::read(ready[0], &c, 1), 1);
            ::close(ready[0]);
            EXPECT_EQ(Entries(dir).size(), 2u) << "the temporary file is there during the write";
            ::kill(child, signal);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_EQ(Entries(dir), std::vector<std::string>{"report.txt"});
            EXPECT_EQ(ReadText(target), "previous");
        }
    }
}

} // namespace
} // namespace morvane::hostile
