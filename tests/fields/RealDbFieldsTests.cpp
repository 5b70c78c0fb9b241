// Every real sample database: the per-field figures of the scan equal those
// of an independent reading (NAME.pages.json beside the samples), and the
// blob figures equal what reading every live record's blob chain gives.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lowlevel/AsciiCase.h"
#include "lowlevel/Bytes.h"
#include "lowlevel/ChunkChain.h"
#include "lowlevel/ObjectStream.h"
#include "analysis/Analysis.h"
#include "tables/FieldFigures.h"
#include "tables/Manager.h"
#include "tables/Records.h"
#include "tests/core/TestSupport.h"

using namespace morvane;

namespace {

// Turns a path such as dir/base.1CD into expected/base.pages.json, so samples need distinct stems.
// A file that cannot be opened gives a null JSON value, which the caller checks; malformed text
// makes parse throw.
nlohmann::json PagesJson(const std::string& dbPath) {
    std::string stem = std::filesystem::path(dbPath).stem().string();
    std::ifstream in(test::RealDbDir() + "/expected/" + stem + ".pages.json");
    if (!in) return nullptr;
    return nlohmann::json::parse(in);
}

// The slow way: every live record, every blob field, the chain read chunk by
// chunk through the blob object.
std::vector<TBlobFigures> ByChains(const TDBFile& file, const TV8Table& t) {
    // One slot per field, so that indexes match the table's field list; fields that are not blobs
    // keep their initial zeros.
    std::vector<TBlobFigures> out(t.FieldCount());
    std::unique_ptr<TObjectStream> blob;
    // A table without a blob page has no blob object to open, and blob stays null.
    if (t.BlobPage != 0) blob = std::make_unique<TObjectStream>(file, t.BlobPage);
    ForEachLiveRecord(file, t, [&](std::span<const uint8_t> rec) {
        for (std::size_t i = 0; i < t.FieldCount(); ++i) {
            const TV8FieldDef& f = t.Fields->Items[i];
            if (!IsBlobField(f)) continue;
            const TBlobRef ref = DecodeBlobRef(f, rec);
            // Length 0 means no blob: it is not counted and its index is not followed.
            if (ref.Length == 0) continue;
            EXPECT_TRUE(blob) << t.Name;
            // The expectation above records the failure without stopping, so this keeps the null
            // pointer from being used.
            if (!blob) continue;
            uint64_t chunks = 0, bytes = 0;
            // A chunk starts with the 4-byte index of the next chunk and a 2-byte data length,
            // both little-endian. Index 0 ends the chain, and so does reaching the length the
            // record states.
            for (uint32_t c = ref.Index; c != 0 && bytes < ref.Length; ++chunks) {
                uint8_t head[6];
                // Widened before the multiplication, so that offsets past 4 GiB are not cut to 32
                // bits.
                blob->ReadAt(uint64_t(c) * kChunkSize, head);
                // The last chunk may state more than is left. For a length of 300 and two chunks
                // of 250 this adds 250, then min(250, 50) = 50, which makes 300 in two chunks.
                bytes += std::min<uint64_t>(Le16(head + 4), ref.Length - bytes);
                c = Le32(head);
            }
            EXPECT_EQ(bytes, ref.Length) << t.Name << "." << f.Name;
            ++out[i].Blobs;
            out[i].Bytes += bytes;
            out[i].DiskBytes += chunks * kChunkSize;
        }
        return true;
    });
    return out;
}

} // namespace

TEST(RealDbFields, FiguresEqualTheIndependentReadingAndTheChains) {
    MORVANE_REQUIRE_REALDB();
    for (const std::string& path : test::RealDatabases()) {
        SCOPED_TRACE(path);
        const nlohmann::json expected = PagesJson(path);
        ASSERT_FALSE(expected.is_null()) << "no pages.json for " << path;
        T1CDManager m(path, {}, {});
        m.SetAnalyseDeleted(true);
        ASSERT_TRUE(m.Open());
        const auto& tables = expected.at("tables");
        // Tables are paired by position, so both lists must have the same length and order; the
        // name check below catches a shift.
        ASSERT_EQ(tables.size(), m.Tables().Count());
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const TV8Table& t = m.Tables()[i];
            const auto& e = tables[i];
            ASSERT_EQ(e.at("name").get<std::string>(), t.Name);
            ASSERT_TRUE(t.Figures) << t.Name;
            const TFieldFigures& fig = *t.Figures;
            EXPECT_TRUE(fig.Complete) << t.Name;
            EXPECT_EQ(fig.LiveRecords, e.at("live_records").get<uint64_t>()) << t.Name;
            const auto& fields = e.at("fields");
            ASSERT_EQ(fields.size(), t.FieldCount()) << t.Name;
            // The second source for the blob figures, and the one that covers DiskBytes, which is
            // not compared with the JSON.
            const std::vector<TBlobFigures> chains = ByChains(m.File(), t);
            for (std::size_t k = 0; k < fields.size(); ++k) {
                const TV8FieldDef& f = t.Fields->Items[k];
                const auto& ef = fields[k];
                SCOPED_TRACE(t.Name + "." + f.Name);
                EXPECT_EQ(ef.at("name").get<std::string>(), f.Name);
                EXPECT_EQ(uint64_t(f.Size), ef.at("size_in_record").get<uint64_t>());
                EXPECT_EQ(uint64_t(f.Size) * fig.LiveRecords, ef.at("record_bytes").get<uint64_t>());
                EXPECT_EQ(ef.contains("blobs"), IsBlobField(f));
                // Kept up to the last blob field: every blob field has its figures.
                if (IsBlobField(f)) {
                    ASSERT_LT(k, fig.Blob.size());
                }
                // The figures may stop before the last field. With five fields and the last blob
                // at index 2, three entries are enough, and fields 3 and 4 are compared as zeros.
                const TBlobFigures b = k < fig.Blob.size() ? fig.Blob[k] : TBlobFigures{};
                if (ef.contains("blobs")) {
                    EXPECT_EQ(b.Blobs, ef.at("blobs").get<uint64_t>());
                    EXPECT_EQ(b.Bytes, ef.at("blob_bytes").get<uint64_t>());
                }
                EXPECT_EQ(b.Blobs, chains[k].Blobs);
                EXPECT_EQ(b.Bytes, chains[k].Bytes);
                EXPECT_EQ(b.DiskBytes, chains[k].DiskBytes);
                EXPECT_EQ(b.Damaged, 0u);
                EXPECT_EQ(b.Capped, 0u);
            }
        }
    }
}

TEST(RealDbFields, EveryConfigurationFieldGetsAnAttributeName) {
    MORVANE_REQUIRE_REALDB();
    std::size_t named = 0;
    for (const std::string& path : test::RealDatabases()) {
        SCOPED_TRACE(path);
        TAnalysis a;
        ASSERT_TRUE(a.LoadDatabase(path, true));
        const bool configured = a.Config().Loaded;
        for (const auto& t : a.Manager()->Tables().Items) {
            const bool owned = !a.FindObjectName(t->Name).empty();
            for (const auto& f : t->Fields->Items) {
                const std::string attribute = a.AttributeName(f.Name);
                if (getenv("MORVANE_PRINT_ATTRIBUTES"))
                    std::printf("%s %s %s = %s\n", path.c_str(), t->Name.c_str(), f.Name.c_str(), attribute.c_str());
                if (!configured) {
                    // Without a configuration a numbered field cannot be resolved, but a standard
                    // field may still have its name.
                    EXPECT_TRUE(attribute.empty() || f.Name.find("FLD") == std::string::npos);
                }
                const bool fld = EqualsIgnoreAsciiCase(std::string_view(f.Name).substr(0, 4), "_FLD");
                // Numbered fields of a table for which no object name is found are not required to
                // have a name.
                if (owned && fld) {
                    EXPECT_FALSE(attribute.empty()) << t->Name << "." << f.Name;
                    ++named;
                }
            }
        }
    }
    // Keeps the test from passing when the samples held almost nothing to check.
    EXPECT_GT(named, 100u);
}
