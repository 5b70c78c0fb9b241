#include "lowlevel/ObjectStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "lowlevel/Bytes.h"
#include "lowlevel/DBException.h"
#include "lowlevel/ThreadScratch.h"

namespace morvane {

TObjectStream::TObjectStream(const TDBFile& file, uint32_t headerPage) : file_(file), headerPage_(headerPage) {
    SeekPage(file_, headerPage, kMsgBadHeaderOffset);
    if (file_.Layout == TDBLayout::V838)
        ReadV838();
    else
        ReadLegacy();
    RefuseRepeatedPages(headerPage_, allocPages_, pages_);
}

void RefuseRepeatedPages(uint32_t headerPage, const TPages& allocation, const TPages& data) {
    MORVANE_THREAD_ROOM TThreadList scratch;
    const TThreadList::TUse use(scratch);
    TPages& all = use.Items();
    all.reserve(1 + allocation.size() + data.size());
    all.push_back(headerPage);
    for (const TPages* list : {&allocation, &data})
        for (uint32_t p : *list)
            if (p != 0) all.push_back(p);
    std::sort(all.begin(), all.end());
    const auto twice = std::adjacent_find(all.begin(), all.end());
    if (twice != all.end())
        throw EDB8Exception("Объект на странице " + std::to_string(headerPage) + ": страница " +
                            std::to_string(*twice) + " указана в его списке страниц дважды");
}

void TObjectStream::ReadLegacy() {
    const uint64_t base = file_.PageOffset(headerPage_);
    uint8_t head[24];
    if (file_.ReadAt(base, std::span<uint8_t>(head, 8)) != 8) throw EDB8Exception(kMsgShortRead);
    if (std::memcmp(head, "1CDBOBV8", 8) != 0) throw EDB8Exception(kMsgBadSignature);
    file_.ReadExact(base + 8, std::span<uint8_t>(head + 8, 8));
    length_ = Le32(head + 8);
    version1_ = Le32(head + 12);

    // Allocation list: one entry at a time until a 0 or the 1018th entry.
    std::vector<uint8_t> list(std::size_t{1018} * 4);
    const std::size_t got = file_.ReadAt(base + 24, list);
    for (std::size_t i = 0; i < 1018; ++i) {
        if ((i + 1) * 4 > got) throw EDB8Exception(kMsgShortRead);
        const uint32_t page = Le32(&list[i * 4]);
        if (page == 0) break;
        allocPages_.push_back(page);
    }
    if (length_ == 0) return;

    // Only the pages the length needs are read, and never more than the file
    // holds: a damaged list (one allocation page named in every slot) costs
    // no more than the object's own size.
    const uint64_t needed = (length_ + file_.PageSize - 1) / file_.PageSize;
    if (needed > file_.FilePages()) throw EDB8Exception(kMsgShortRead);
    pages_.reserve(static_cast<std::size_t>(needed));
    for (uint32_t ap : allocPages_) {
        if (pages_.size() >= needed) break;
        const uint64_t at = SeekPage(file_, ap, kMsgBadOffset);
        uint8_t cnt[4];
        file_.ReadExact(at, cnt);
        // The count is taken as stored, but never beyond what the file can
        // back: a damaged count gives the short-read message, not a huge
        // allocation.
        const uint64_t n = std::min<uint64_t>(Le32(cnt), needed - pages_.size());
        if (at + 4 + n * 4 > file_.FileSize()) throw EDB8Exception(kMsgShortRead);
        const std::size_t old = pages_.size();
        pages_.resize(old + n);
        file_.ReadExact(at + 4, std::span<uint8_t>(reinterpret_cast<uint8_t*>(pages_.data() + old), n * 4));
        if constexpr (std::endian::native != std::endian::little) {
            for (std::size_t i = old; i < pages_.size(); ++i) pages_[i] = Le32(reinterpret_cast<uint8_t*>(&pages_[i]));
        }
    }
}

void TObjectStream::ReadV838() {
    const uint32_t P = file_.PageSize;
    const uint64_t base = file_.PageOffset(headerPage_);
    MORVANE_THREAD_ROOM TThreadScratch headerScratch, mapScratch;
    const TThreadScratch::TUse page(headerScratch, P);
    const std::size_t got = file_.ReadAt(base, page.Bytes());
    if (got < 2) throw EDB8Exception(kMsgShortRead);
    if (Le16(page.Data()) != 0xFD1C) throw EDB8Exception(kMsgBadSignature);
    if (got < P) throw EDB8Exception(kMsgShortRead);
    const uint16_t level = Le16(&page[2]);
    version1_ = Le32(&page[4]);
    length_ = Le64(&page[16]);
    const uint64_t entries = (P - 24) / 4;
    const uint64_t perMap = P / 4;
    const uint64_t n = (length_ + P - 1) / P;
    const uint64_t pageCount = file_.PageCount;
    auto checkPage = [&](uint32_t p) {
        if (p == 0 || p >= pageCount) throw EDB8Exception(kMsgBadOffset);
    };
    if (n == 0) return;
    // Never list more pages than the file holds.
    if (n > file_.FilePages()) throw EDB8Exception(kMsgShortRead);
    if (level == 0) {
        if (n > entries) throw EDB8Exception("Неверная длина объекта: страниц больше, чем помещается в заголовке");
        pages_.resize(n);
        for (uint64_t k = 0; k < n; ++k) {
            pages_[k] = Le32(&page[24 + 4 * k]);
            checkPage(pages_[k]);
        }
    } else if (level == 1) {
        const uint64_t maps = (n + perMap - 1) / perMap;
        if (maps > entries) throw EDB8Exception("Неверная длина объекта: страниц больше, чем помещается в заголовке");
        pages_.resize(n);
        const TThreadScratch::TUse map(mapScratch, P);
        for (uint64_t m = 0; m < maps; ++m) {
            const uint32_t mp = Le32(&page[24 + 4 * m]);
            checkPage(mp);
            allocPages_.push_back(mp);
            file_.ReadExact(file_.PageOffset(mp), map.Bytes());
            const uint64_t take = std::min<uint64_t>(perMap, n - m * perMap);
            for (uint64_t k = 0; k < take; ++k) {
                const uint32_t dp = Le32(&map[4 * k]);
                checkPage(dp);
                pages_[m * perMap + k] = dp;
            }
        }
    } else {
        throw EDB8Exception("Неподдерживаемый уровень таблицы страниц объекта [" + std::to_string(level) + "]");
    }
}

void TObjectStream::Seek(uint64_t offset) {
    if (offset > length_) throw EDB8Exception(kMsgBadOffset);
    position_ = offset;
    // With 4096-byte pages, offset 5000 falls in pages_[1], 904 bytes from its start.
    const uint64_t k = offset / file_.PageSize;
    if (k < pages_.size()) {
        fileOffset_ = file_.PageOffset(pages_[k]) + offset % file_.PageSize;
        offsetValid_ = true;
    } else if (offset == length_) {
        offsetValid_ = false; // end of an object that fills its last page: nothing to read here
    } else {
        throw EDB8Exception(kMsgBadOffset);
    }
}

void TObjectStream::Read(std::span<uint8_t> out) {
    const uint32_t P = file_.PageSize;
    // Bytes the page list can supply from here; a longer read cannot succeed,
    // so it fails before any buffer is sized for it.
    const uint64_t backed = std::min<uint64_t>(length_, uint64_t(pages_.size()) * P);
    // A read of at most one page is not refused here even when it asks for too much; it goes on
    // into the loop, where the offset check or Seek throws.
    if (position_ > backed || out.size() > backed - position_) {
        if (out.size() > P) throw EDB8Exception(kMsgBadOffset);
    }
    // The buffer only grows and is reused by later reads. Data reaches out only after the last
    // chunk, so a failure leaves out as it was, though position_ may already have moved past the
    // chunks read.
    scratch_.resize(std::max(scratch_.size(), out.size()));
    std::size_t done = 0;
    while (done < out.size()) {
        // A chunk stops at the page boundary: 200 bytes from position 4000 in 4096-byte pages are
        // read as 96 and then 104.
        const std::size_t n = std::min<std::size_t>(P - position_ % P, out.size() - done);
        if (!offsetValid_) throw EDB8Exception(kMsgBadOffset);
        if (file_.ReadAt(fileOffset_, std::span<uint8_t>(scratch_.data() + done, n)) != n)
            throw EDB8Exception(kMsgShortRead);
        done += n;
        Seek(position_ + n);
    }
    std::memcpy(out.data(), scratch_.data(), out.size());
}

void TObjectStream::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
    // Compared by subtraction, since offset + out.size() could wrap around for a huge offset.
    if (offset > length_ || out.size() > length_ - offset) throw EDB8Exception(kMsgBadOffset);
    ReadPagedBytes(file_, pages_, offset, out);
}

// Keeps no position, so different readers can share it. It writes straight into out, so after a
// failure the earlier chunks may already be there.
void ReadPagedBytes(const TDBFile& file, const TPages& pages, uint64_t offset, std::span<uint8_t> out) {
    const uint32_t P = file.PageSize;
    std::size_t done = 0;
    while (done < out.size()) {
        const uint64_t o = offset + done;
        const uint64_t k = o / P;
        if (k >= pages.size()) throw EDB8Exception(kMsgBadOffset);
        const std::size_t n = std::min<std::size_t>(P - o % P, out.size() - done);
        if (file.ReadAt(file.PageOffset(pages[k]) + o % P, out.subspan(done, n)) != n)
            throw EDB8Exception(kMsgShortRead);
        done += n;
    }
}

} // namespace morvane
