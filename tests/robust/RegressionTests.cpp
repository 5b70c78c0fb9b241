// Every input a fuzzer once found a fault with (fuzz/regressions/<target>/)
// runs through its target again, and every target runs on the sample
// databases and the texts inside them: a fault aborts the test.
#include <gtest/gtest.h>

#include <filesystem>

#include "testdb/ConfigTables.h"
#include "fuzz/FuzzTargets.h"
#include "storage/Inflate.h"
#include "tests/robust/RobustSupport.h"
#include "fuzz/seeds/SampleDatabases.h"

namespace morvane::robust {
namespace {

namespace fs = std::filesystem;

// The folders of fuzz/regressions: one per target that a fuzzer once found a
// fault with (the targets that never had a finding have none).
std::vector<std::string> RegressionFolders() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(MORVANE_FUZZ_REGRESSIONS, ec))
        if (e.is_directory()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<fs::path> InputsOf(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every folder is a target's, holds inputs, and each input is told about in
// the folder's README (what it showed and where it was fixed).
TEST(Regressions, EveryFolderIsATargetsAndEveryInputIsDescribed) {
    const std::vector<std::string> folders = RegressionFolders();
    ASSERT_FALSE(folders.empty()) << MORVANE_FUZZ_REGRESSIONS;
    const Bytes readme = ReadWholeFile((fs::path(MORVANE_FUZZ_REGRESSIONS) / "README.md").string());
    const std::string text(readme.begin(), readme.end());
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        EXPECT_NE(fuzz::FindTarget(folder), nullptr) << "no fuzz target of this name";
        const std::vector<fs::path> files = InputsOf(fs::path(MORVANE_FUZZ_REGRESSIONS) / folder);
        EXPECT_FALSE(files.empty());
        for (const fs::path& f : files)
            EXPECT_NE(text.find(folder + "/" + f.filename().string()), std::string::npos)
                << f.filename() << " is not in the README";
    }
}

class Regressions : public ::testing::TestWithParam<std::string> {};

TEST_P(Regressions, EveryReproducerRunsClean) {
    const fuzz::TTargetInfo* target = fuzz::FindTarget(GetParam());
    ASSERT_NE(target, nullptr);
    for (const fs::path& f : InputsOf(fs::path(MORVANE_FUZZ_REGRESSIONS) / GetParam())) {
        SCOPED_TRACE(f.string());
        const Bytes input = ReadWholeFile(f.string());
        target->Run(input);
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, Regressions, ::testing::ValuesIn(RegressionFolders()),
                         [](const auto& info) { return info.param; });

// The database targets on every sample, the text targets on the texts and
// containers the samples carry: the seeds themselves must run clean.
TEST(Seeds, EveryTargetRunsCleanOnTheSamples) {
    const fuzz::TTargetInfo* analysis = fuzz::FindTarget("analysis");
    const fuzz::TTargetInfo* map = fuzz::FindTarget("dbmap");
    const fuzz::TTargetInfo* brace = fuzz::FindTarget("brace");
    ASSERT_NE(analysis, nullptr);
    ASSERT_NE(brace, nullptr);
    for (const fuzz::TSample& s : fuzz::SampleDatabases()) {
        if (s.Large) continue;
        SCOPED_TRACE(s.Name);
        const fuzz::TBuiltSample b = fuzz::BuildSample(s);
        analysis->Run(b.Image);
        if (map) map->Run(b.Image);
        for (const auto& t : b.Layout.tables)
            brace->Run(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(t.descriptionText.data()),
                                                t.descriptionText.size()));
    }
    const fixtures::ConfigFiles files = fuzz::SampleConfiguration();
    for (const auto& [name, bytes] : files.files) brace->Run(bytes);
    fuzz::FindTarget("dbnames")->Run(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(files.dbNames.data()), files.dbNames.size()));
    const std::vector<fixtures::ConfigRow> packed = fixtures::ConfigRows(files, fixtures::ConfigLayout::Packed);
    ASSERT_EQ(packed.size(), 1u);
    fuzz::FindTarget("inflate")->Run(packed[0].stored);
    fuzz::FindTarget("container")->Run(InflateRaw(packed[0].stored));
}

} // namespace
} // namespace morvane::robust
