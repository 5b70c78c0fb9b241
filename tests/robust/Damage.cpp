#include "tests/robust/Damage.h"

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>
#include <string>

namespace morvane::robust {

namespace fx = morvane::fixtures;

namespace {

// The header fields of pages: signatures, lengths, counts, first entries.
constexpr uint32_t kPageFieldOffsets[] = {0, 2, 4, 8, 11, 12, 16, 19, 20, 24, 27, 28};

} // namespace

// The image must hold at least one byte, since size - 1 is both a cut and the upper bound of the
// random positions.
std::vector<TDamage> GenericDamage(std::size_t size, uint32_t P, const std::vector<uint64_t>& pages, uint32_t seed,
                                   int randomFlips) {
    std::vector<TDamage> out;
    // A set, so positions that coincide in a small image give one case. With P = 4096 the cuts at
    // 4095, 4096 and 4097 fall on both sides of a page boundary. The multiples are widened to 64
    // bits before they are computed.
    std::set<uint64_t> cuts{0,
                            7,
                            8,
                            15,
                            23,
                            P - 1,
                            P,
                            P + 1,
                            2 * uint64_t(P),
                            3 * uint64_t(P) - 1,
                            3 * uint64_t(P),
                            3 * uint64_t(P) + 24,
                            size / 2,
                            size / 2 + 1};
    // Removes exactly the last page. The guard keeps the unsigned difference from wrapping in an
    // image shorter than a page.
    if (size > P) cuts.insert(size - P);
    cuts.insert(size - 1);
    for (uint64_t p : pages) {
        cuts.insert(p * P + 1);
        cuts.insert(p * P + 24);
        cuts.insert(p * P + P / 2);
    }
    for (uint64_t n : cuts) {
        // resize would leave the image whole at n == size and append zeros beyond it, which is no
        // cut.
        if (n >= size) continue;
        out.push_back({"cut to " + std::to_string(n) + " bytes", [n](Bytes& b) { b.resize(n); }});
    }
    for (uint64_t p : pages) {
        if (p * P >= size) continue;
        const std::string page = "page " + std::to_string(p);
        out.push_back({page + " zeroed", [p, P](Bytes& b) { FillPage(b, p, P, 0x00); }});
        out.push_back({page + " full of FF", [p, P](Bytes& b) { FillPage(b, p, P, 0xFF); }});
        // With P = 4096, offset 8 of page 2 is byte 8200 of the file.
        for (uint32_t off : kPageFieldOffsets) {
            const uint64_t at = p * P + off;
            if (at >= size) continue;
            // XOR with FF changes the byte whatever it held, where writing a fixed value could
            // leave it as it was.
            out.push_back({page + " byte " + std::to_string(off) + " inverted", [at](Bytes& b) { b.at(at) ^= 0xFF; }});
        }
    }
    // The fixed seed repeats the same flips on each run with the same standard library, so a
    // failing case can be found again by its text.
    std::mt19937 rng(seed);
    std::uniform_int_distribution<uint64_t> pos(0, size - 1);
    for (int i = 0; i < randomFlips; ++i) {
        const uint64_t at = pos(rng);
        // Exactly one bit is set: a remainder of 4 gives the mask 16, and that value is what the
        // text shows.
        const uint8_t mask = uint8_t(1u << (rng() % 8));
        out.push_back({"bit " + std::to_string(mask) + " of byte " + std::to_string(at) + " flipped",
                       [at, mask](Bytes& b) { b.at(at) ^= mask; }});
    }
    return out;
}

std::vector<uint64_t> StructuralPages(const fx::DbPlacement& L, std::size_t tables) {
    std::vector<uint64_t> pages{0, 1, 2};
    auto add = [&](const fx::ObjectPlacement& o) {
        if (o.headerPage == 0) return;
        pages.push_back(o.headerPage);
        if (!o.tablePages.empty()) pages.push_back(o.tablePages.front());
        if (!o.dataPages.empty()) pages.push_back(o.dataPages.front());
    };
    if (!L.root.tablePages.empty()) pages.push_back(L.root.tablePages.front());
    if (!L.root.dataPages.empty()) pages.push_back(L.root.dataPages.front());
    if (!L.freeListPages.empty()) pages.push_back(L.freeListPages.front());
    for (std::size_t i = 0; i < L.tables.size() && i < tables; ++i) {
        add(L.tables[i].description);
        add(L.tables[i].data);
        add(L.tables[i].blob);
        add(L.tables[i].index);
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

// Splits o into a page index and a rest. With P = 4096 and o = 5000 that is index 1 and rest 904;
// if dataPages[1] is 7, the result is 7 * 4096 + 904 = 29576.
uint64_t ObjectByte(const fx::ObjectPlacement& object, uint32_t P, uint64_t o) {
    const uint64_t k = o / P;
    // An offset past the object's pages throws instead of patching bytes that belong to something
    // else.
    if (k >= object.dataPages.size()) throw std::out_of_range("object byte outside its pages");
    return uint64_t(object.dataPages[k]) * P + o % P;
}

// Low byte first, and each byte is mapped separately: at o = 4094 with 4096-byte pages, two bytes
// land in one page and two in the object's next page, wherever that is.
void PutObject32(Bytes& image, const fx::ObjectPlacement& object, uint32_t P, uint64_t o, uint32_t v) {
    for (int i = 0; i < 4; ++i) Put8(image, ObjectByte(object, P, o + i), uint8_t(v >> (8 * i)));
}

namespace {

void PutObject16(Bytes& image, const fx::ObjectPlacement& object, uint32_t P, uint64_t o, uint16_t v) {
    for (int i = 0; i < 2; ++i) Put8(image, ObjectByte(object, P, o + i), uint8_t(v >> (8 * i)));
}

// Loops, dangling links and oversized counts in a chain of 256-byte chunks.
void ChainDamage(std::vector<TDamage>& out, const std::string& what, const fx::ObjectPlacement& object, uint32_t P,
                 const std::vector<uint32_t>& chain) {
    if (chain.empty()) return;
    // A chunk number times 256 is its offset in the object, so chunk 5 starts at 1280. The link to
    // the next chunk takes its first 4 bytes and the length the 2 after them.
    const uint32_t first = chain.front(), last = chain.back();
    out.push_back({what + ": last chunk links back to the first",
                   [=](Bytes& b) { PutObject32(b, object, P, uint64_t(last) * 256, first); }});
    out.push_back({what + ": first chunk links to itself",
                   [=](Bytes& b) { PutObject32(b, object, P, uint64_t(first) * 256, first); }});
    // This number times 256 needs 40 bits, so an offset computed in 32 bits would wrap back into
    // the object.
    out.push_back({what + ": next chunk 2^32-1",
                   [=](Bytes& b) { PutObject32(b, object, P, uint64_t(first) * 256, 0xFFFFFFFF); }});
    // A chunk has 250 bytes left after its 6-byte head, so the claim runs far past its end.
    out.push_back({what + ": chunk claims 65535 bytes",
                   [=](Bytes& b) { PutObject16(b, object, P, uint64_t(first) * 256 + 4, 0xFFFF); }});
}

// Pages here are a fixed 4096 bytes. The header keeps the length at 8 and its list of allocation
// tables from 24; a table page starts with a count, followed by page numbers.
void OlderObjectDamage(std::vector<TDamage>& out, const std::string& what, const fx::ObjectPlacement& o) {
    if (o.headerPage == 0) return;
    const uint64_t h = uint64_t(o.headerPage) * 4096;
    const uint32_t hp = o.headerPage;
    out.push_back({what + ": length 2^32-1", [h](Bytes& b) { Put32(b, h + 8, 0xFFFFFFFF); }});
    out.push_back({what + ": header page is its own allocation table", [h, hp](Bytes& b) { Put32(b, h + 24, hp); }});
    out.push_back({what + ": allocation table page 2^32-1", [h](Bytes& b) { Put32(b, h + 24, 0xFFFFFFFF); }});
    if (o.tablePages.empty()) return;
    const uint32_t ap = o.tablePages.front();
    const uint64_t a = uint64_t(ap) * 4096;
    out.push_back({what + ": allocation count 2^32-1", [a](Bytes& b) { Put32(b, a, 0xFFFFFFFF); }});
    // One more than fits: a page holds 1024 32-bit words and the count takes the first, which
    // leaves 1023 entries.
    out.push_back({what + ": allocation count 1024", [a](Bytes& b) { Put32(b, a, 1024); }});
    out.push_back({what + ": allocation table lists itself", [a, ap](Bytes& b) { Put32(b, a + 4, ap); }});
    out.push_back({what + ": allocation table lists the header page", [a, hp](Bytes& b) { Put32(b, a + 4, hp); }});
    out.push_back({what + ": allocation table lists page 2^32-1", [a](Bytes& b) { Put32(b, a + 4, 0xFFFFFFFF); }});
    // Position 28 is the second entry of the header's list, so the same table is met twice without
    // a loop.
    out.push_back({what + ": second allocation table is the first", [h, ap](Bytes& b) { Put32(b, h + 28, ap); }});
}

// Differs from the older form in its positions: a 16-bit table level at 2, a 64-bit length at 16
// and the page list at 24. Map pages have no count and list pages from their first byte.
void NewerObjectDamage(std::vector<TDamage>& out, const std::string& what, const fx::ObjectPlacement& o, uint32_t P) {
    if (o.headerPage == 0) return;
    const uint64_t h = uint64_t(o.headerPage) * P;
    const uint32_t hp = o.headerPage;
    out.push_back({what + ": length 2^64-1", [h](Bytes& b) { Put64(b, h + 16, ~uint64_t(0)); }});
    // Fits the 64-bit field easily, while 2^64-1 above would wrap as soon as it is rounded up to
    // whole pages.
    out.push_back({what + ": length 2^32-1", [h](Bytes& b) { Put64(b, h + 16, 0xFFFFFFFF); }});
    out.push_back({what + ": table level 2", [h](Bytes& b) { Put16(b, h + 2, 2); }});
    out.push_back({what + ": table level 65535", [h](Bytes& b) { Put16(b, h + 2, 0xFFFF); }});
    out.push_back({what + ": header page lists itself", [h, hp](Bytes& b) { Put32(b, h + 24, hp); }});
    out.push_back({what + ": header page lists page 2^32-1", [h](Bytes& b) { Put32(b, h + 24, 0xFFFFFFFF); }});
    if (o.tablePages.empty()) {
        // A level-0 list read as map pages: every data page becomes a map.
        out.push_back({what + ": data pages read as map pages", [h](Bytes& b) { Put16(b, h + 2, 1); }});
        return;
    }
    const uint32_t mp = o.tablePages.front();
    const uint64_t m = uint64_t(mp) * P;
    out.push_back({what + ": map page lists itself", [m, mp](Bytes& b) { Put32(b, m, mp); }});
    out.push_back({what + ": map page lists the header page", [m, hp](Bytes& b) { Put32(b, m, hp); }});
    // Patches the second entry, so the first data page stays reachable and the bad number comes up
    // later.
    out.push_back({what + ": map page lists page 2^32-1", [m](Bytes& b) { Put32(b, m + 4, 0xFFFFFFFF); }});
    out.push_back({what + ": map pages read as data pages", [h](Bytes& b) { Put16(b, h + 2, 0); }});
}

// Record fields of slot 1: the state byte, string counts, blob references.
void RecordDamage(std::vector<TDamage>& out, const fx::TablePlacement& t, uint32_t P) {
    // Slot 1 needs a second slot and pages to hold it; without them ObjectByte would throw when
    // the damage is applied.
    if (t.data.dataPages.empty() || t.slotCount < 2 || t.recordLength == 0) return;
    // Slots follow one another without gaps, so slot 1 starts one record length into the data.
    const uint64_t slot = t.recordLength;
    out.push_back(
        {t.name + ": slot 1 state FF", [&t, P, slot](Bytes& b) { Put8(b, ObjectByte(t.data, P, slot), 0xFF); }});
    // These functions keep a reference to t, so the layout must outlive the list of damage.
    for (std::size_t f = 0; f < t.fields.size(); ++f) {
        const uint64_t at = slot + t.fields[f].offset;
        const uint32_t size = t.fields[f].size;
        if (size < 2) continue;
        const std::string what = t.name + ": slot 1 field " + std::to_string(f);
        out.push_back({what + " all FF", [&t, P, at, size](Bytes& b) {
                           for (uint32_t i = 0; i < size; ++i) Put8(b, ObjectByte(t.data, P, at + i), 0xFF);
                       }});
        // The last 4 bytes of such a field are overwritten and the ones before them kept, so the
        // reference still names its chunk but claims a huge length.
        if (size >= 9)
            out.push_back({what + " blob length 2^32-1",
                           [&t, P, at, size](Bytes& b) { PutObject32(b, t.data, P, at + size - 4, 0xFFFFFFFF); }});
    }
}

} // namespace

std::vector<TDamage> StructureDamage(const fx::DbPlacement& L) {
    std::vector<TDamage> out;
    const uint32_t P = L.pageSize;
    const bool newer = L.layout == fx::Layout::Newer;
    out.push_back({"page count 2^32-1", [](Bytes& b) { Put32(b, 12, 0xFFFFFFFF); }});
    out.push_back({"page count 0", [](Bytes& b) { Put32(b, 12, 0); }});
    out.push_back({"page count 3", [](Bytes& b) { Put32(b, 12, 3); }});
    out.push_back(
        {"free-page count 2^32-1", [P, newer](Bytes& b) { Put32(b, uint64_t(P) + (newer ? 4 : 8), 0xFFFFFFFF); }});
    out.push_back(
        {"free-page list page is page 1", [P, newer](Bytes& b) { Put32(b, uint64_t(P) + (newer ? 12 : 24), 1); }});
    if (newer) {
        NewerObjectDamage(out, "root", L.root, P);
        ChainDamage(out, "root table list", L.root, P, L.rootListChunks);
        if (!L.rootListChunks.empty()) {
            const uint64_t count = uint64_t(L.rootListChunks.front()) * 256 + 6 + 32;
            const fx::ObjectPlacement root = L.root;
            out.push_back({"root table count 2^32-1",
                           [root, P, count](Bytes& b) { PutObject32(b, root, P, count, 0xFFFFFFFF); }});
            out.push_back({"root lists chunk 2^32-1",
                           [root, P, count](Bytes& b) { PutObject32(b, root, P, count + 4, 0xFFFFFFFF); }});
        }
        for (std::size_t i = 0; i < L.tables.size() && i < 2; ++i)
            ChainDamage(out, L.tables[i].name + " description", L.root, P, L.tables[i].descriptionChunks);
    } else {
        OlderObjectDamage(out, "root", L.root);
        if (!L.root.dataPages.empty()) {
            const uint64_t r = uint64_t(L.root.dataPages.front()) * 4096;
            // The language field is 32 bytes, or 8 in 8.0.5 files: patch both places.
            for (uint64_t lang : {8u, 32u}) {
                out.push_back({"root table count 2^32-1 at " + std::to_string(lang),
                               [r, lang](Bytes& b) { Put32(b, r + lang, 0xFFFFFFFF); }});
                out.push_back({"root lists page 2 at " + std::to_string(lang),
                               [r, lang](Bytes& b) { Put32(b, r + lang + 4, 2); }});
                out.push_back({"root lists page 2^32-1 at " + std::to_string(lang),
                               [r, lang](Bytes& b) { Put32(b, r + lang + 4, 0xFFFFFFFF); }});
            }
        }
    }
    for (std::size_t i = 0; i < L.tables.size() && i < 3; ++i) {
        const fx::TablePlacement& t = L.tables[i];
        const std::pair<const char*, const fx::ObjectPlacement*> objects[] = {
            {" description", &t.description}, {" data", &t.data}, {" blobs", &t.blob}, {" indexes", &t.index}};
        for (const auto& [suffix, o] : objects) {
            if (newer)
                NewerObjectDamage(out, t.name + suffix, *o, P);
            else
                OlderObjectDamage(out, t.name + suffix, *o);
        }
        RecordDamage(out, t, P);
    }
    // Every table with blobs: chains of its first and last blob, and the free chain.
    for (const fx::TablePlacement& t : L.tables) {
        if (t.blobs.empty() || t.blob.dataPages.empty()) continue;
        ChainDamage(out, t.name + " first blob", t.blob, P, t.blobs.front().chunks);
        ChainDamage(out, t.name + " last blob", t.blob, P, t.blobs.back().chunks);
        ChainDamage(out, t.name + " free chunks", t.blob, P, t.freeChunks);
    }
    return out;
}

} // namespace morvane::robust
