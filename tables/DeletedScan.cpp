#include "tables/DeletedScan.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "lowlevel/Bracketed.h"
#include "lowlevel/Bytes.h"
#include "lowlevel/Cancel.h"
#include "lowlevel/DBException.h"
#include "lowlevel/DBFile.h"
#include "lowlevel/ObjectStream.h"
#include "lowlevel/ThreadScratch.h"
#include "tables/FieldFigures.h"

namespace morvane {

namespace {
constexpr std::size_t kRunBytes = 1 << 20;

// Follows the free-slot chain through the links gathered by the scan: slots
// holds every slot whose state byte is 1 (slot 0 first), links their bytes 1..4.
// A member of the chain must be one of those slots; a bit per slot of the
// object says whether it is, and the bits set before each 64 give its place
// among them, so each step costs the same however many slots are free.
void WalkFreeChain(const std::vector<uint32_t>& slots, const std::vector<uint32_t>& links, uint64_t slotCount,
                   TDeletedScan& out) {
    out.FreeChainWalked = true;
    out.FreeChainSlots = 0;
    if (slots.empty() || slots[0] != 0) return;
    const auto words = static_cast<std::size_t>((slotCount + 63) / 64);
    std::vector<uint64_t> isFree(words, 0);
    std::vector<uint32_t> freeBefore(words, 0);
    // Every slot gathered lies below slotCount (a partial last slot ends the
    // scan with its error before the walk); the test keeps the bits in bounds.
    for (const uint32_t s : slots)
        if (s < slotCount) isFree[s >> 6] |= uint64_t{1} << (s & 63);
    uint32_t running = 0;
    for (std::size_t w = 0; w < words; ++w) {
        freeBefore[w] = running;
        running += static_cast<uint32_t>(std::popcount(isFree[w]));
    }
    std::vector<uint8_t> seen(slots.size(), 0);
    for (uint64_t k = links[0]; k != 0;) {
        if (k >= slotCount) {
            out.FreeChainError = "Номер " + Bracketed(k) + " в цепочке свободных записей за пределами объекта";
            return;
        }
        const uint64_t word = isFree[k >> 6];
        const uint64_t bit = uint64_t{1} << (k & 63);
        if ((word & bit) == 0) {
            out.FreeChainError = "Свободная запись " + Bracketed(k) + " не помечена как удалённая";
            return;
        }
        const std::size_t member = freeBefore[k >> 6] + static_cast<std::size_t>(std::popcount(word & (bit - 1)));
        if (seen[member]) {
            out.FreeChainError = "Цепочка свободных записей зациклена " + Bracketed(k);
            return;
        }
        seen[member] = 1;
        ++out.FreeChainSlots;
        k = links[member];
    }
}
} // namespace

void ScanDeleted(const TDBFile& file, uint32_t dataPage, uint32_t recordLength, TDeletedScan& out,
                 TFieldCollector* fields) {
    out = {};
    TObjectStream obj(file, dataPage);
    const TPages& pages = obj.Pages();
    if (pages.empty()) return;
    const uint64_t L = obj.Length();
    const uint64_t P = file.PageSize;
    const uint64_t RL = recordLength;
    // Offsets that the page list can position at; beyond it only the end.
    const uint64_t limitValid = uint64_t(pages.size()) * P;
    auto seekable = [&](uint64_t o) { return o < limitValid || o == L; };
    if (!seekable(0)) throw EDB8Exception(kMsgBadOffset);

    // A run never holds more pages than the object lists: most tables have a
    // few pages, and a run buffer sized for a megabyte would be filled for nothing.
    // Slots longer than a page are read whole only when the fields need them.
    const bool wantRecords = fields && fields->NeedsRecords();
    std::size_t runPages = RL > P && !wantRecords ? 1 : std::max<std::size_t>(1, kRunBytes / P);
    if (wantRecords) runPages = std::max<std::size_t>(runPages, static_cast<std::size_t>(RL / P + 2));
    runPages = std::min<std::size_t>(pages.size(), runPages);
    std::vector<uint8_t> record(wantRecords ? RL : 0);
    // The run's buffer is the thread's own, kept from the table before.
    MORVANE_THREAD_ROOM TThreadScratch runScratch;
    const TThreadScratch::TUse buf(runScratch, runPages * P);
    uint64_t runFirst = 0, runCount = 0; // object pages [runFirst, runFirst + runCount) are in buf
    std::size_t runGot = 0;              // bytes of buf that the file supplied

    // Slots marked free and their links, for the free-chain walk. Slot
    // indices beyond 32 bits cannot be linked; such objects skip the walk.
    const bool chain = RL >= 5 && L / RL < UINT32_MAX;
    std::vector<uint32_t> freeSlots, freeLinks;

    // One slot whose state byte is buf[in].
    auto slot = [&](uint64_t off, std::size_t in) {
        const uint8_t state = buf[in];
        ++out.RecordCount;
        if (state == 1 && off > 0) {
            ++out.DeletedCount;
            out.DeletedSize += RL;
        }
        if (state == 0 && fields && off + RL <= L) {
            if (!wantRecords)
                fields->CountLive();
            else if (in + RL <= runGot)
                fields->Live(off / RL, std::span<const uint8_t>(&buf[in], RL));
            else {
                obj.ReadAt(off, record); // the slot crosses into a page not loaded
                fields->Live(off / RL, record);
            }
        }
        if (state == 1 && chain && off + 5 <= L) {
            uint8_t link[4];
            if (in + 5 <= runGot)
                std::memcpy(link, &buf[in + 1], 4);
            else
                obj.ReadAt(off + 1, link); // the link crosses into a page not loaded
            freeSlots.push_back(static_cast<uint32_t>(off / RL));
            freeLinks.push_back(Le32(link));
        }
    };
    // Below this offset every slot and the next slot's start can be
    // positioned: the checks of the general step below cannot fail there.
    const uint64_t checkedEnd = std::min(L, limitValid);

    uint64_t off = 0;
    while (off < L) {
        const uint64_t k = off / P;
        if (k < runFirst || k >= runFirst + runCount) {
            // Load a run of physically consecutive pages starting at k; a
            // stop request is honoured between runs.
            ThrowIfCancelled(file.Stop);
            uint64_t n = 1;
            while (n < runPages && k + n < pages.size() && uint64_t(k + n) * P < L && pages[k + n] == pages[k] + n) ++n;
            runFirst = k;
            runCount = n;
            runGot = file.ReadAt(file.PageOffset(pages[k]), std::span<uint8_t>(buf.Data(), n * P));
        }
        // The slots whose state bytes the run holds, as long as the next
        // slot still starts inside the checked part: no division, no checks.
        const uint64_t runStart = runFirst * P; // object offset of buf[0]
        const uint64_t loadedEnd = runStart + runGot;
        while (off + RL < checkedEnd && off < loadedEnd) {
            slot(off, static_cast<std::size_t>(off - runStart));
            off += RL;
        }
        if (off >= loadedEnd) {
            if (off / P >= runFirst + runCount) continue; // the next run
            throw EDB8Exception(kMsgShortRead);
        }
        // Near the end of the object (or of its page list): each step checked.
        const std::size_t in = static_cast<std::size_t>(off - runStart);
        if (!seekable(off + 1)) throw EDB8Exception(kMsgBadOffset);
        slot(off, in);
        off += RL;
        if (off > L || !seekable(off)) throw EDB8Exception(kMsgBadOffset);
    }
    if (chain) WalkFreeChain(freeSlots, freeLinks, L / RL, out);
}

void ScanDeletedBySlot(const TDBFile& file, uint32_t dataPage, uint32_t recordLength, TDeletedScan& out) {
    out = {};
    TObjectStream obj(file, dataPage);
    if (obj.Pages().empty()) return;
    const uint64_t L = obj.Length();
    obj.Seek(0);
    uint64_t off = 0;
    while (off < L) {
        uint8_t b = 0;
        obj.Read(std::span<uint8_t>(&b, 1));
        ++out.RecordCount;
        if (b == 1 && off > 0) {
            ++out.DeletedCount;
            out.DeletedSize += recordLength;
        }
        off += recordLength;
        obj.Seek(off);
    }
}

} // namespace morvane
