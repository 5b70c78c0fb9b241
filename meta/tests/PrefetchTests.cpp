// Object files read ahead on worker threads: the catalogue must come out
// exactly as when every file is read in turn, errors included.
#include <gtest/gtest.h>

#include "MetaError.h"
#include "TestConfig.h"

using namespace morvane;
using namespace morvane::testing;

namespace {
// Many catalogs and documents whose files are large enough for the threads.
ConfigFiles LargeConfig(std::size_t objects) {
    ConfigBuilder b;
    for (std::size_t i = 0; i < objects; ++i) {
        ConfigObject o("Объект" + std::to_string(i), fixtures::MakeGuid(uint32_t(5000 + i)));
        // Every third object gets a tabular section; even numbers become documents and odd ones
        // catalogs. Object 297 is thus a catalog with a section.
        if (i % 3 == 0) o.tabularSections = {{"Строки" + std::to_string(i), fixtures::MakeGuid(uint32_t(90000 + i))}};
        b.Add(i % 2 ? ConfigKind::Catalogs : ConfigKind::Documents, o);
    }
    ConfigFiles files = b.Build();
    // Padding of 40 KiB lifts each object file above the 32 KiB average from which the prefetch
    // starts its threads. Without it the tests would stay on the calling thread.
    for (auto& [name, bytes] : files.files)
        if (name != "root" && name != files.mainFileName) bytes.insert(bytes.end(), 40 * 1024, ' ');
    return files;
}

// Joins the lines of both lists in their stored order, so comparing two results also catches a
// changed order of registration.
std::string Names(const TMetaInfoMngr& m) {
    std::string out;
    for (std::size_t i = 0; i < m.Names().Count(); ++i) out += m.Names().Line(i) + "\n";
    for (std::size_t i = 0; i < m.Owners().Count(); ++i) out += m.Owners().Line(i) + "\n";
    return out;
}
} // namespace

TEST(Prefetch, SameCatalogueWithAndWithoutThreads) {
    const ConfigFiles files = LargeConfig(300);
    MapFileSource one(files.files), many(files.files);
    auto sequential = MakeManager(files, one, 1);
    auto threaded = MakeManager(files, many, 6);
    EXPECT_EQ(Names(*sequential), Names(*threaded));
    EXPECT_EQ(threaded->Documents().Count(), 150u);
    EXPECT_EQ(DisplayName(*threaded, fixtures::MakeGuid(90000 + 297)),
              "Справочники.Объект297.ТабличныеЧасти.Строки297");
    // A file read both by a worker and by the catalogue would show up here as two reads.
    for (const auto& [name, reads] : many.AllReads()) EXPECT_EQ(reads, 1) << name;
}

TEST(Prefetch, AMissingFileFailsAsItWouldInTurn) {
    ConfigFiles files = LargeConfig(200);
    // Object 151 is a catalog and comes after the 100 documents, well past the 32 files read in
    // turn, so its absence is met by a worker.
    files.files.erase(fixtures::MakeGuid(5000 + 151));
    MapFileSource source(files.files);
    try {
        MakeManager(files, source, 6);
        ADD_FAILURE() << "no error";
    } catch (const EMetaError& e) {
        EXPECT_NE(std::string(e.what()).find(fixtures::MakeGuid(5000 + 151)), std::string::npos) << e.what();
    }
}
