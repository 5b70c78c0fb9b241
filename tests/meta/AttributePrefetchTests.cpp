// Names of the wanted parts of object files: the same whether the files are
// parsed in turn or ahead on worker threads, and only the wanted ones.
#include <gtest/gtest.h>

#include "tests/meta/TestConfig.h"

using namespace morvane;
using namespace morvane::testing;

TEST(AttributeNames, GatheredAheadOrInTurnAlike) {
    ConfigBuilder b;
    for (std::size_t i = 0; i < 120; ++i) {
        ConfigObject o("Объект" + std::to_string(i), fixtures::MakeGuid(uint32_t(5000 + i)));
        o.tabularSections = {{"Строки" + std::to_string(i), fixtures::MakeGuid(uint32_t(90000 + i))}};
        b.Add(i % 2 ? ConfigKind::Catalogs : ConfigKind::Documents, o);
    }
    ConfigFiles files = b.Build();
    // Large files, so that the reading ahead starts its threads.
    for (auto& [name, bytes] : files.files)
        if (name != "root" && name != files.mainFileName) bytes.insert(bytes.end(), 40 * 1024, ' ');
    TGuidSet wanted;
    for (std::size_t i = 0; i < 120; i += 2) wanted.Insert(fixtures::MakeGuid(uint32_t(90000 + i)));

    for (const unsigned threads : {1u, 6u}) {
        SCOPED_TRACE(threads);
        MapFileSource source(files.files);
        const TMetaInfoMngr m(ConfigTextFromUtf8(files.MainText()), source, &wanted, threads);
        for (std::size_t i = 0; i < 120; ++i) {
            const std::string got = m.GetAttributeName(fixtures::MakeGuid(uint32_t(90000 + i)));
            EXPECT_EQ(got, i % 2 ? "" : "Строки" + std::to_string(i)) << i;
        }
        // Objects are not wanted: their own names stay in the catalogue only.
        EXPECT_EQ(m.GetAttributeName(fixtures::MakeGuid(5000)), "");
        EXPECT_EQ(m.GetLocalName(fixtures::MakeGuid(5000)), "Объект0");
    }
    // Without a wanted set nothing is gathered.
    MapFileSource source(files.files);
    const TMetaInfoMngr none(ConfigTextFromUtf8(files.MainText()), source);
    EXPECT_EQ(none.GetAttributeName(fixtures::MakeGuid(90000)), "");
}
