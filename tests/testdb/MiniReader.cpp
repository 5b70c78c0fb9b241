/*
 * Decodes a database image directly from its bytes. The constructor reads the layout and page size
 * from the header, and the other methods branch on them. Object turns a header page into a page
 * list and ObjectBytes joins those pages; the root, language and description readers build on
 * that, with ReadChain for the newer layout. FreePages likewise builds on FreeListPages.
 * Structural mismatches that are detected end in a std::runtime_error through Fail. The reader
 * only views the caller's bytes, so they must outlive it.
 */
#include "tests/testdb/MiniReader.h"

#include <algorithm>
#include <stdexcept>

namespace morvane::fixtures::test {
namespace {
[[noreturn]] void Fail(const std::string& s) { throw std::runtime_error(s); }
} // namespace

MiniReader::MiniReader(std::span<const uint8_t> bytes) : b_(bytes) {
    // 24 bytes cover the furthest field read below, the 4-byte page size at offset 20.
    if (b_.size() < 24 || std::memcmp(b_.data(), "1CDBMSV8", 8) != 0) Fail("not a database");
    newer_ = b_[8] == 8 && b_[9] == 3 && b_[10] == 8 && b_[11] == 0;
    v8050_ = b_[8] == 8 && b_[9] == 0 && b_[10] == 5 && b_[11] == 0;
    P_ = newer_ ? U32(b_.data() + 20) : 4096;
    pageCount_ = U32(b_.data() + 12);
    // A power of two shares no bit with the number below it. For 12288 the result is 8192, so that
    // size is refused.
    if (P_ < 4096 || (P_ & (P_ - 1))) Fail("bad page size");
}

const uint8_t* MiniReader::Page(uint32_t p) const {
    // Page 0 holds the file header, and in page references 0 means absent, so no object may point
    // there.
    if (p == 0 || uint64_t(p + 1) * P_ > b_.size()) Fail("page out of range: " + std::to_string(p));
    return b_.data() + uint64_t(p) * P_;
}

ObjectInfo MiniReader::Object(uint32_t header) const {
    const uint8_t* h = Page(header);
    ObjectInfo o;
    if (!newer_) {
        if (std::memcmp(h, "1CDBOBV8", 8) != 0) Fail("no object signature");
        o.length = U32(h + 8);
        // Up to (4096 - 24) / 4 = 1018 numbers fit behind the header fields, and the first zero
        // ends the list sooner.
        for (uint32_t i = 0; i < 1018 && U32(h + 24 + 4 * i); ++i) o.listPages.push_back(U32(h + 24 + 4 * i));
        // An empty object returns before its allocation pages are opened, but any that it lists
        // are still reported in listPages.
        if (o.length == 0) return o;
        for (uint32_t a : o.listPages) {
            const uint8_t* ap = Page(a);
            const uint32_t n = U32(ap);
            if (n > 1023) Fail("allocation count over 1023");
            for (uint32_t k = 0; k < n; ++k) o.pages.push_back(U32(ap + 4 + 4 * k));
        }
    } else {
        if (h[0] != 0x1C || h[1] != 0xFD) Fail("no object signature");
        o.level = U16(h + 2);
        o.length = U64(h + 16);
        // Rounds up, so 4097 bytes need two pages of 4096.
        const uint64_t n = (o.length + P_ - 1) / P_;
        const uint32_t entries = (P_ - 24) / 4;
        if (o.level == 0) {
            if (n > entries) Fail("level 0 object too long");
            for (uint64_t k = 0; k < n; ++k) o.pages.push_back(U32(h + 24 + 4 * k));
        } else if (o.level == 1) {
            const uint32_t per = P_ / 4;
            const uint64_t maps = (n + per - 1) / per;
            if (maps > entries) Fail("too many map pages");
            for (uint64_t m = 0; m < maps; ++m) o.listPages.push_back(U32(h + 24 + 4 * m));
            // Page k is entry k % per of map page k / per. With 4096-byte pages, k = 1024 is entry
            // 0 of the second map page.
            for (uint64_t k = 0; k < n; ++k) o.pages.push_back(U32(Page(o.listPages[k / per]) + 4 * (k % per)));
        } else {
            Fail("unknown table level");
        }
    }
    // In the older layout the number of pages comes from the allocation tables and not from the
    // length, so the two can disagree.
    if (o.pages.size() != (o.length + P_ - 1) / P_) Fail("page list does not match length");
    for (uint32_t p : o.pages)
        if (p == 0 || p >= pageCount_) Fail("data page out of range");
    return o;
}

std::vector<uint8_t> MiniReader::ObjectBytes(uint32_t header) const {
    const ObjectInfo o = Object(header);
    std::vector<uint8_t> out(o.length);
    for (std::size_t k = 0; k < o.pages.size(); ++k) {
        // The last page may be partly used: a length of 5000 copies 4096 bytes and then 904.
        const uint64_t n = std::min<uint64_t>(P_, o.length - uint64_t(k) * P_);
        std::memcpy(out.data() + uint64_t(k) * P_, Page(o.pages[k]), n);
    }
    return out;
}

Chain MiniReader::ReadChain(std::span<const uint8_t> obj, uint32_t first) {
    Chain c;
    const uint64_t count = obj.size() / 256;
    for (uint32_t i = first; i != 0;) {
        // A chain cannot have more chunks than the object, so the second test ends a chain that
        // loops back on itself.
        if (i >= count || c.chunks.size() > count) Fail("bad chunk chain");
        const uint8_t* ch = obj.data() + uint64_t(i) * 256;
        const uint16_t n = U16(ch + 4);
        if (n > 250) Fail("chunk over 250 bytes");
        c.chunks.push_back(i);
        c.data.insert(c.data.end(), ch + 6, ch + 6 + n);
        // A chunk is the next chunk number (4 bytes), the used length (2 bytes) and the data; next
        // number 0 ends the chain.
        i = U32(ch);
    }
    return c;
}

std::vector<uint32_t> MiniReader::RootEntries() const {
    const auto root = ObjectBytes(2);
    std::span<const uint8_t> list = root;
    std::vector<uint8_t> chain;
    std::size_t lang = v8050_ ? 8 : 32;
    if (newer_) {
        chain = ReadChain(root, 1).data;
        list = chain;
        lang = 32;
    }
    if (list.size() < lang + 4) Fail("root too short");
    const uint32_t c = U32(list.data() + lang);
    // The list must end exactly after its last entry. The 4ull keeps the product in 64 bits, so a
    // huge count cannot wrap into a matching length.
    if (list.size() != lang + 4 + 4ull * c) Fail("root length does not match count");
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < c; ++i) out.push_back(U32(list.data() + lang + 4 + 4 * i));
    return out;
}

std::string MiniReader::Language() const {
    const auto root = ObjectBytes(2);
    std::vector<uint8_t> d = newer_ ? ReadChain(root, 1).data : root;
    const std::size_t lang = newer_ || !v8050_ ? 32 : 8;
    std::string s(d.begin(), d.begin() + std::min(lang, d.size()));
    // The field is padded with zeros. If it is full and has no zero, find returns npos and the
    // whole field is kept.
    return s.substr(0, s.find('\0'));
}

std::string MiniReader::Description(std::size_t table) const {
    const uint32_t e = RootEntries().at(table);
    if (newer_) {
        const auto d = ReadChain(ObjectBytes(2), e).data;
        return std::string(d.begin(), d.end());
    }
    const auto d = ObjectBytes(e);
    std::string s;
    // Older descriptions use two bytes per character and only the low one is kept, so the result
    // is faithful for ASCII text.
    for (std::size_t i = 0; i + 1 < d.size(); i += 2) s += char(d[i]);
    return s;
}

std::vector<uint32_t> MiniReader::FreeListPages() const {
    const uint8_t* p = Page(1);
    std::vector<uint32_t> out;
    if (!newer_) {
        if (std::memcmp(p, "1CDBOBV8", 8) != 0) Fail("page 1 signature");
        for (uint32_t i = 0; i < 1018 && U32(p + 24 + 4 * i); ++i) out.push_back(U32(p + 24 + 4 * i));
    } else {
        if (p[0] != 0x1C || p[1] != 0xFF) Fail("page 1 signature");
        for (uint32_t i = 0; i < (P_ - 12) / 4 && U32(p + 12 + 4 * i); ++i) out.push_back(U32(p + 12 + 4 * i));
    }
    return out;
}

std::vector<uint32_t> MiniReader::FreePages() const {
    uint32_t left = newer_ ? U32(Page(1) + 4) : U32(Page(1) + 8);
    std::vector<uint32_t> out;
    for (uint32_t q : FreeListPages()) {
        // A full list page holds P_ / 4 numbers: with 4096-byte pages, a count of 1034 takes 1024
        // from the first and 10 from the second. Numbers beyond the count are never read.
        const uint32_t take = std::min(left, P_ / 4);
        for (uint32_t k = 0; k < take; ++k) out.push_back(U32(Page(q) + 4 * k));
        left -= take;
    }
    if (left) Fail("free count exceeds the list pages");
    return out;
}

} // namespace morvane::fixtures::test
