/*
 * Turns a described database into an image in memory and sets up a manager over it, keeping what
 * the manager reports for later checks. The image, its placement, the source and the manager live
 * in one heap object, and the manager's callbacks append to that object's lists. A test that
 * damages the image builds it itself, then calls OpenImage and the manager's Open.
 */
#pragma once
// Small databases built with our writer, opened from memory.
#include <memory>

#include "testdb/DbWriter.h"
#include "tables/Manager.h"
#include "tests/core/TestSupport.h"

namespace morvane::test {

namespace fx = morvane::fixtures;

struct TOpenedImage {
    fx::Bytes image;
    fx::DbPlacement layout;
    std::shared_ptr<TCountingSource> source;
    std::unique_ptr<T1CDManager> manager;
    std::vector<std::string> log;
    std::vector<std::string> progress;
};

inline std::unique_ptr<TOpenedImage> OpenImage(fx::Bytes image, fx::DbPlacement layout, bool analyseDeleted = true) {
    auto o = std::make_unique<TOpenedImage>();
    o->image = std::move(image);
    o->layout = std::move(layout);
    o->source = std::make_shared<TCountingSource>(o->image);
    // The callbacks keep this address; it stays valid when the owning pointer is returned or
    // moved.
    TOpenedImage* raw = o.get();
    o->manager = std::make_unique<T1CDManager>(
        o->source, "image", [raw](const std::string& text, const TV8Table&) { raw->log.push_back(text); },
        [raw](const std::string& text, int32_t pos, int32_t max) {
            raw->progress.push_back(text + ":" + std::to_string(pos) + "/" + std::to_string(max));
        });
    o->manager->SetAnalyseDeleted(analyseDeleted);
    return o;
}

inline std::unique_ptr<TOpenedImage> BuildAndOpen(const fx::DbLayout& db, bool analyseDeleted = true) {
    fx::DbPlacement layout;
    fx::Bytes image = fx::BuildImage(db, &layout);
    auto o = OpenImage(std::move(image), std::move(layout), analyseDeleted);
    EXPECT_TRUE(o->manager->Open());
    return o;
}

// Numbers in deleted are 1-based and come on top of the live count: 5 live with {2, 4} makes 7
// records, the second and fourth flagged.
inline fx::TableLayout SimpleTable(std::string name, std::size_t live, std::vector<std::size_t> deleted = {}) {
    fx::TableLayout t;
    t.name = std::move(name);
    t.fields = {{"ID", "B", false, 16}, {"DESCR", "NVC", true, 25}};
    std::size_t total = live + deleted.size();
    for (std::size_t k = 1; k <= total; ++k) {
        fx::RecordSlot r;
        r.deleted = std::find(deleted.begin(), deleted.end(), k) != deleted.end();
        r.values = {fx::Raw(fx::Bytes(16, uint8_t(k))), fx::Text("строка " + std::to_string(k))};
        t.records.push_back(std::move(r));
    }
    return t;
}

} // namespace morvane::test
