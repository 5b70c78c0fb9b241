// Damaged copies of the real sample databases, held in memory only: the
// structures our readers find in them (root, descriptions, the objects of
// CONFIG and PARAMS) are cut, flipped, zeroed and made to point at
// themselves.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "lowlevel/AsciiCase.h"
#include "tests/robust/Damage.h"
#include "lowlevel/ObjectStream.h"
#include "tables/Manager.h"

namespace morvane::robust {
namespace {

// What Explore learns from the undamaged image. If that image does not open, the defaults stay and
// Pages is empty, which the test takes as a failure.
struct TRealStructure {
    uint32_t PageSize = 4096;
    bool Newer = false;
    std::vector<uint64_t> Pages; // pages to cut at, zero, fill and flip
    std::vector<TDamage> Named;  // self references and huge counts
};

// Finds the pages worth damaging with the program's own readers.
TRealStructure Explore(const Bytes& image) {
    TRealStructure s;
    T1CDManager m(std::make_shared<TMemorySource>(std::span<const uint8_t>(image)), "real", {}, {});
    if (!m.Open()) return s;
    const TDBFile& file = m.File();
    s.PageSize = file.PageSize;
    s.Newer = file.Layout == TDBLayout::V838;
    // A set, because objects may lead to the same page again: each page is damaged once, in
    // ascending order. Pages 0, 1 and 2 are included whatever the tables hold.
    std::set<uint64_t> pages{0, 1, 2};
    const uint32_t P = s.PageSize;
    const auto add = [&](const std::string& what, uint32_t header) {
        // Header page 0 stands for an object the table does not have, such as blobs, and adds
        // nothing.
        if (header == 0) return;
        pages.insert(header);
        const TObjectStream o(file, header);
        if (!o.AllocationPages().empty()) pages.insert(o.AllocationPages().front());
        if (!o.Pages().empty()) pages.insert(o.Pages().front());
        // Widened before multiplying: page 1048576 of 4096 bytes starts at 2^32, which no longer
        // fits 32 bits. The damage functions capture such offsets by value, since they run long
        // after this lambda has returned.
        const uint64_t h = uint64_t(header) * P;
        if (s.Newer) {
            s.Named.push_back({what + ": length 2^64-1", [h](Bytes& b) { Put64(b, h + 16, ~uint64_t(0)); }});
            // In the newer layout the page list starts at byte 24 of the header page, so its first
            // entry now names the header page itself. The allocation table cases below belong to
            // the older layout only.
            s.Named.push_back(
                {what + ": header page lists itself", [h, header](Bytes& b) { Put32(b, h + 24, header); }});
            return;
        }
        s.Named.push_back({what + ": length 2^32-1", [h](Bytes& b) { Put32(b, h + 8, 0xFFFFFFFF); }});
        if (o.AllocationPages().empty()) return;
        const uint32_t ap = o.AllocationPages().front();
        const uint64_t a = uint64_t(ap) * P;
        s.Named.push_back({what + ": allocation count 2^32-1", [a](Bytes& b) { Put32(b, a, 0xFFFFFFFF); }});
        // An allocation page starts with a 4-byte count and its entries follow, so byte 4 holds
        // the first entry.
        s.Named.push_back({what + ": allocation table lists itself", [a, ap](Bytes& b) { Put32(b, a + 4, ap); }});
    };
    const auto& tables = m.Tables();
    const auto& descriptions = m.Root()->TablePages();
    for (std::size_t i = 0; i < tables.Count(); ++i) {
        const TV8Table& t = tables[i];
        // The first table and the two configuration tables are enough; each further table would
        // add cases that each read the whole database.
        const bool wanted =
            i == 0 || EqualsIgnoreAsciiCase(t.Name, "CONFIG") || EqualsIgnoreAsciiCase(t.Name, "PARAMS");
        if (!wanted) continue;
        if (!s.Newer && i < descriptions.size()) add(t.Name + " description", descriptions[i]);
        add(t.Name + " data", t.DataPage);
        add(t.Name + " blobs", t.BlobPage);
    }
    s.Pages.assign(pages.begin(), pages.end());
    return s;
}

class RealDbDamage : public ::testing::TestWithParam<std::string> {};

TEST_P(RealDbDamage, EndsWithAResultOrAMessage) {
    const std::vector<std::string> all = RealDatabases();
    std::string path;
    for (const std::string& p : all)
        if (p.ends_with("/" + GetParam() + ".1CD")) path = p;
    if (path.empty()) GTEST_SKIP() << "real sample database " << GetParam() << " not found in " << RealDbDir();

    const Bytes image = ReadWholeFile(path);
    const TRealStructure s = Explore(image);
    // Pages 0, 1 and 2 are put in without looking at any object, so more than three means that at
    // least one object's page was found too.
    ASSERT_GT(s.Pages.size(), 3u) << "the undamaged file must open";
    // Few cases per file: every run reads the whole database.
    std::vector<TDamage> damage = GenericDamage(image.size(), s.PageSize, {}, 7, 6);
    for (uint64_t p : s.Pages) {
        const uint32_t P = s.PageSize;
        damage.push_back({"page " + std::to_string(p) + " zeroed", [p, P](Bytes& b) { FillPage(b, p, P, 0); }});
        damage.push_back({"page " + std::to_string(p) + " full of FF", [p, P](Bytes& b) { FillPage(b, p, P, 0xFF); }});
    }
    damage.insert(damage.end(), s.Named.begin(), s.Named.end());
    for (const TDamage& d : damage) {
        // Each damage gets a fresh copy, so a failure can be put down to the one named in the
        // message.
        Bytes copy = image;
        d.Apply(copy);
        const TRunOutcome o = RunOnImage(copy);
        // A read error or a table error is an accepted end here; only entries in Faults fail the
        // case.
        EXPECT_TRUE(o.Faults.empty()) << GetParam() << ", " << d.What << ": " << Describe(o);
        EXPECT_LE(o.BytesRead, ReadBudget(copy.size())) << GetParam() << ", " << d.What << ": " << Describe(o);
    }
}

// One test per file, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Real, RealDbDamage,
                         ::testing::Values("real-820-a", "real-8214-a", "real-8214-b", "real-8214-c",
                                           "real-8214-noconfig", "real-838-a", "real-838-b", "real-838-c",
                                           "real-838-noconfig"),
                         [](const auto& info) {
                             // Test names may not contain a hyphen, so "real-820-a" becomes
                             // "real_820_a"; the parameter itself keeps the hyphens for finding
                             // the file.
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

} // namespace
} // namespace morvane::robust
