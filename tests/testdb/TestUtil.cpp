#include "tests/testdb/TestUtil.h"

#include <stdexcept>

namespace morvane::fixtures::test {

std::array<uint32_t, 3> FilesOf(const std::string& d) {
    const auto at = d.find("{\"Files\",");
    if (at == std::string::npos) throw std::runtime_error("no Files group");
    std::array<uint32_t, 3> out{};
    std::size_t p = at + 9;
    for (int i = 0; i < 3; ++i) {
        std::size_t used = 0;
        out[i] = uint32_t(std::stoul(d.substr(p), &used));
        p += used + 1;
    }
    return out;
}

std::map<uint32_t, std::string> ClaimPages(const MiniReader& r) {
    std::map<uint32_t, std::string> owner;
    auto claim = [&](uint32_t p, const std::string& who) {
        if (p >= r.PageCount()) throw std::runtime_error(who + " claims page beyond the end");
        if (!owner.emplace(p, who).second)
            throw std::runtime_error("page " + std::to_string(p) + " claimed by " + owner[p] + " and " + who);
    };
    auto object = [&](uint32_t h, const std::string& who) {
        claim(h, who);
        const ObjectInfo o = r.Object(h);
        if (r.Newer() || o.length) {
            for (uint32_t p : o.listPages) claim(p, who);
        } else if (!o.listPages.empty()) {
            throw std::runtime_error(who + ": empty object lists allocation pages");
        }
        for (uint32_t p : o.pages) claim(p, who);
    };
    claim(0, "header");
    claim(1, "free");
    for (uint32_t p : r.FreeListPages()) claim(p, "free");
    for (uint32_t p : r.FreePages()) claim(p, "free");
    object(2, "root");
    const auto entries = r.RootEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string d = r.Description(i);
        const std::string name = d.substr(2, d.find('"', 2) - 2);
        if (!r.Newer()) object(entries[i], name + "/description");
        const auto files = FilesOf(d);
        static const char* kinds[3] = {"/data", "/blob", "/index"};
        for (int k = 0; k < 3; ++k)
            if (files[k]) object(files[k], name + kinds[k]);
    }
    return owner;
}

TableLayout ConfigLikeTable(std::string name) {
    TableLayout t;
    t.name = std::move(name);
    t.fields = {{"FILENAME", "NVC", false, 128, 0, false}, {"CREATION", "DT", false, 0, 0, true},
                {"MODIFIED", "DT", false, 0, 0, true},     {"ATTRIBUTES", "N", false, 5, 0, true},
                {"DATASIZE", "N", false, 10, 0, true},     {"BINARYDATA", "I", false, 0, 0, true}};
    t.indexes = {{"BYNAME", false, {{"FILENAME", 128}}}};
    return t;
}

} // namespace morvane::fixtures::test
