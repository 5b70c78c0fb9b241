// Damaged copies of our sample databases: every run must end with rows, a
// table error, "Ошибка чтения БД" or an error with its message, reading no
// more than a bounded amount, without a sanitizer report.
#include <gtest/gtest.h>

#include <map>

#include "tests/robust/Damage.h"
#include "fuzz/seeds/SampleDatabases.h"

namespace morvane::robust {
namespace {

namespace fx = morvane::fixtures;

const fuzz::TBuiltSample& Sample(const std::string& name) {
    static std::map<std::string, fuzz::TBuiltSample> built;
    auto it = built.find(name);
    if (it == built.end()) {
        for (const fuzz::TSample& s : fuzz::SampleDatabases())
            if (s.Name == name) it = built.emplace(name, fuzz::BuildSample(s)).first;
    }
    if (it == built.end()) throw std::invalid_argument("no sample " + name);
    return it->second;
}

std::vector<std::string> SampleNames() {
    std::vector<std::string> names;
    for (const fuzz::TSample& s : fuzz::SampleDatabases()) names.push_back(s.Name);
    return names;
}

void ExpectEndsWell(const Bytes& base, const std::vector<TDamage>& damage) {
    for (const TDamage& d : damage) {
        Bytes image = base;
        d.Apply(image);
        const TRunOutcome o = RunOnImage(image);
        EXPECT_TRUE(o.Faults.empty()) << d.What << ": " << Describe(o);
        EXPECT_LE(o.BytesRead, ReadBudget(image.size())) << d.What << ": " << Describe(o);
        if (o.End == TEnd::Error) {
            EXPECT_FALSE(o.Message.empty()) << d.What;
        }
    }
}

class SampleDamage : public ::testing::TestWithParam<std::string> {};

// The undamaged sample reads in full: the damage below breaks a working file.
TEST_P(SampleDamage, UndamagedReadsInFull) {
    const fuzz::TBuiltSample& s = Sample(GetParam());
    const TRunOutcome o = RunOnImage(s.Image);
    ASSERT_EQ(o.End, TEnd::Rows) << Describe(o);
    EXPECT_EQ(o.Tables, s.Layout.tables.size());
    EXPECT_EQ(o.TableErrors, 0u) << Describe(o);
    EXPECT_TRUE(o.Faults.empty()) << Describe(o);
    EXPECT_GT(o.MappedPages, 3u);
    if (GetParam().find("config") != std::string::npos) {
        EXPECT_TRUE(o.ConfigLoaded);
        EXPECT_GT(o.Names, 10u);
    }
}

TEST_P(SampleDamage, CutsFlipsAndWholePages) {
    const fuzz::TBuiltSample& s = Sample(GetParam());
    // Pages of the first tables' objects; one table where each run reads a
    // whole configuration or megabytes of records.
    const bool large = s.Image.size() > (2u << 20);
    const bool config = GetParam().find("config") != std::string::npos;
    const auto pages = StructuralPages(s.Layout, large || config ? 1 : 3);
    ExpectEndsWell(s.Image, GenericDamage(s.Image.size(), s.Layout.pageSize, pages, 20240517, large ? 8 : 48));
}

TEST_P(SampleDamage, LoopsSelfReferencesAndHugeCounts) {
    const fuzz::TBuiltSample& s = Sample(GetParam());
    ExpectEndsWell(s.Image, StructureDamage(s.Layout));
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleDamage, ::testing::ValuesIn(SampleNames()), [](const auto& info) {
    std::string n = info.param;
    for (char& c : n)
        if (c == '-') c = '_';
    return n;
});

} // namespace
} // namespace morvane::robust
