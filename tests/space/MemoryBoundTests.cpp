// The page accounting's memory is bounded by the file, not by its header: a
// 4 TiB sparse file whose header claims the largest page count is analysed
// within 1 GB of address space, in bounded time, to a breakdown that adds up.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "analysis/Analysis.h"
#include "analysis/space/FileBreakdown.h"
#include "tests/space/SpaceFixtures.h"

using namespace morvane;
using namespace morvane::test;

namespace {

constexpr uint64_t kFileBytes = uint64_t(4) << 40; // 4 TiB
constexpr rlim_t kAddressSpace = rlim_t(1) << 30;  // 1 GB
constexpr unsigned kSeconds = 120;

// Exit codes of the child.
enum : int { kOk = 0, kWrongFigures = 2, kThrew = 3, kNoAlloc = 4, kBadHeader = 5 };

int AnalyseUnderLimit(const std::string& path) {
    rlimit limit{kAddressSpace, kAddressSpace};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) return kThrew;
    ::alarm(kSeconds); // a run past the time limit dies of SIGALRM
    try {
        TAnalysis a;
        if (!a.LoadDatabase(path, true)) return kBadHeader;
        const TFileBreakdown* b = a.Breakdown();
        if (!b || b->Sum() != kFileBytes || b->FileBytes != kFileBytes || b->MissingPages == 0) return kWrongFigures;
        return kOk;
    } catch (const std::bad_alloc&) {
        return kNoAlloc;
    } catch (...) {
        return kThrew;
    }
}

} // namespace

TEST(MemoryBound, HugeSparseFileWithAHostilePageCount) {
#if defined(__SANITIZE_ADDRESS__) || defined(MORVANE_SANITIZED)
    GTEST_SKIP() << "an address-space limit says nothing under AddressSanitizer";
#endif
    for (fx::Layout layout : {fx::Layout::Older, fx::Layout::Newer}) {
        SCOPED_TRACE(layout == fx::Layout::Older ? "older" : "8.3.8");
        const auto path =
            std::filesystem::temp_directory_path() / ("morvane-huge-" + std::to_string(::getpid()) + ".1CD");
        fx::DbLayout db = RichLayout(layout);
        db.pageSize = 4096; // the most pages a 4 TiB file can have
        fx::WriteDatabase(path.string(), db);
        std::error_code error;
        std::filesystem::resize_file(path, kFileBytes, error);
        if (error) {
            std::filesystem::remove(path);
            GTEST_SKIP() << "no 4 TiB sparse file here: " << error.message();
        }
        {
            // The header's page count: the largest there is.
            std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
            const uint32_t hostile = 0xFFFFFFFF;
            f.seekp(12);
            f.write(reinterpret_cast<const char*>(&hostile), 4);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) ::_exit(AnalyseUnderLimit(path.string()));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        std::filesystem::remove(path);
        ASSERT_FALSE(WIFSIGNALED(status))
            << "killed by signal " << WTERMSIG(status) << (WTERMSIG(status) == SIGALRM ? " (over the time limit)" : "");
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), kOk) << "2: figures wrong, 3: threw, 4: out of memory, 5: header refused";
    }
}
