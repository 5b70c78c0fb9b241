#include "analysis/space/FreeChains.h"

#include <string>
#include <vector>

#include "lowlevel/Bracketed.h"
#include "lowlevel/Bytes.h"
#include "lowlevel/ChunkChain.h"
#include "lowlevel/DBException.h"
#include "tables/V8Table.h"

namespace morvane {

namespace {

// Follows a chain from head through members 1 .. members-1. next(i) checks
// member i and returns its link. `what` names the chain in the messages.
template <class Next>
void Walk(uint32_t head, uint64_t members, const char* what, uint64_t& count, Next next) {
    std::vector<bool> seen(members, false);
    for (uint32_t i = head; i != 0;) {
        if (i >= members)
            throw EDB8Exception(std::string("Номер ") + Bracketed(i) + " в цепочке свободных " + what +
                                " за пределами объекта");
        if (seen[i]) throw EDB8Exception(std::string("Цепочка свободных ") + what + " зациклена " + Bracketed(i));
        seen[i] = true;
        const uint32_t link = next(i);
        ++count;
        i = link;
    }
}

// The head word at offset at, or 0 for an object too short to hold one
// (an empty object has no chain).
uint32_t Head(const TObjectStream& object, uint64_t at) {
    if (object.Length() == 0) return 0;
    uint8_t b[4];
    object.ReadAt(at, b);
    return Le32(b);
}

} // namespace

void WalkFreeChunks(const TObjectStream& object, uint64_t& count) {
    count = 0;
    const uint64_t chunks = object.Length() / kChunkSize;
    Walk(Head(object, 0), chunks, "блоков", count, [&](uint32_t i) {
        uint8_t b[6];
        object.ReadAt(uint64_t(i) * kChunkSize, b);
        const uint16_t n = Le16(b + 4);
        if (n != 0)
            throw EDB8Exception("Свободный блок " + Bracketed(i) + " содержит данные (" + std::to_string(n) + " байт)");
        return Le32(b);
    });
}

void WalkFreeIndexBlocks(const TObjectStream& object, uint32_t blockSize, uint64_t& count) {
    count = 0;
    const uint64_t blocks = object.Length() / blockSize;
    Walk(Head(object, 0), blocks, "блоков индекса", count, [&](uint32_t b) {
        uint8_t w[4];
        object.ReadAt(uint64_t(b) * blockSize, w);
        return Le32(w);
    });
}

uint32_t IndexBlockSize(const TDBFile& file) { return file.Layout == TDBLayout::V838 ? file.PageSize : 4096; }

} // namespace morvane
